// morvik-cli: headless use of the Morvik core for scripts, batch jobs and checks.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "drawing_json.h"
#include "files/dxf_reader.h"
#include "files/file_result.h"
#include "model/event_pump.h"

namespace {

// Exit codes shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitLoad = 3;

void OnInterrupt(int) { morvik::cancelRequested = true; }

bool HasExtension(const std::string& path, const char* extension) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == extension;
}

// Loads a drawing by its extension; prints the operator's message and returns false when
// that fails.
bool OpenDrawing(const std::string& path, morvik::LayerList& layers,
                 morvik::CutObjectList& objects) {
  if (!HasExtension(path, ".DXF")) {
    std::cerr << "This file format is not supported.\n";
    return false;
  }
  morvik::NullProgress progress;
  morvik::cancelRequested = false;
  const morvik::FileResult result = morvik::LoadDxf(path, layers, objects, progress);
  if (result != morvik::FileResult::Ok) {
    std::cerr << morvik::FileResultMessage(result) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnInterrupt);

  CLI::App app{"Morvik: cutting plotter drawings, headless"};
  app.require_subcommand(1);

  std::string file;
  auto* info = app.add_subcommand("info", "Load result, layers, object counts, extents, limits");
  info->add_option("FILE", file, "DXF drawing")->required();
  auto* dump = app.add_subcommand("dump", "Every field of the loaded drawing as JSON");
  dump->add_option("FILE", file, "DXF drawing")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  morvik::LayerList layers;
  morvik::CutObjectList objects;
  if (!OpenDrawing(file, layers, objects)) return kExitLoad;
  if (info->parsed()) {
    std::cout << morvik::cli::DrawingSummary(file, layers, objects);
  } else if (dump->parsed()) {
    std::cout << morvik::cli::DrawingJson(layers, objects);
  }
  return kExitOk;
}
