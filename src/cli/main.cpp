// morvik-cli: headless use of the Morvik core for scripts, batch jobs and checks.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "drawing_json.h"
#include "render_svg.h"
#include "files/cut_file.h"
#include "files/dxf_reader.h"
#include "files/file_result.h"
#include "model/event_pump.h"
#include "output/print_queue_port.h"
#include "platform/system_queues.h"
#include "prefs/ini_profile.h"
#include "prefs/profile_paths.h"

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

// Loads a drawing by its extension (".DXF" or ".CUT", any case); prints the operator's
// message and returns false when that fails. `settings` is set for CUT files, which carry
// their settings and cutting order.
bool OpenDrawing(const std::string& path, morvik::LayerList& layers, morvik::CutObjectList& objects,
                 std::optional<morvik::DocumentSettings>& settings) {
  const bool dxf = HasExtension(path, ".DXF");
  if (!dxf && !HasExtension(path, ".CUT")) {
    std::cerr << "This file format is not supported.\n";
    return false;
  }
  morvik::NullProgress progress;
  morvik::cancelRequested = false;
  morvik::FileResult result;
  if (dxf) {
    result = morvik::LoadDxf(path, layers, objects, progress);
  } else {
    settings.emplace();
    result = morvik::LoadCut(path, layers, objects, *settings, progress);
  }
  if (result != morvik::FileResult::Ok) {
    std::cerr << morvik::FileResultMessage(result) << "\n";
    return false;
  }
  return true;
}

// Draws a command file's blade path into an SVG file.
int RenderCommands(const std::string& commandFile, const std::string& svgFile) {
  std::ifstream in(commandFile, std::ios::binary);
  if (!in) {
    std::cerr << (std::filesystem::exists(commandFile) ? "A file cannot be loaded." : "The file cannot be found.")
              << "\n";
    return kExitLoad;
  }
  const std::string commands((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const morvik::cli::RenderResult result = morvik::cli::RenderSvg(commands);
  if (!result.error.empty()) {
    std::cerr << "The command text cannot be read: " << result.error << "\n";
    return kExitLoad;
  }
  std::ofstream out(svgFile, std::ios::binary | std::ios::trunc);
  out << result.svg;
  out.close();
  if (!out) {
    std::cerr << "A file cannot be created.\n";
    return kExitLoad;
  }
  return kExitOk;
}

// Every queue of the machine with its port and driver; "*" marks those the Output dialog
// offers. Direct port entries of the profile that were left out are reported on stderr.
int ListQueues(bool json) {
  const morvik::IniProfile profile(morvik::UserProfilePath());
  std::vector<std::string> problems;
  const auto port = morvik::MakeSystemQueuePort(profile, &problems);
  for (const std::string& problem : problems) std::cerr << "warning: " << problem << "\n";
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& name : port->ListQueues()) {
    const morvik::QueueInfo info = port->Information(name).value_or(morvik::QueueInfo{name, "", ""});
    const bool plotter = morvik::IsPlotterDriver(info.driver);
    if (json) {
      list.push_back({{"name", info.name}, {"port", info.port}, {"driver", info.driver},
                      {"plotter", plotter}});
    } else {
      std::cout << (plotter ? "* " : "  ") << info.name << "\t" << info.port << "\t"
                << info.driver << "\n";
    }
  }
  if (json) std::cout << list.dump(2) << "\n";
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnInterrupt);

  CLI::App app{"Morvik: cutting plotter drawings, headless"};
  app.require_subcommand(1);

  std::string file;
  auto* info = app.add_subcommand("info", "Load result, layers, object counts, extents, limits");
  info->add_option("FILE", file, "DXF or CUT drawing")->required();
  auto* dump = app.add_subcommand("dump", "Every field of the loaded drawing as JSON");
  dump->add_option("FILE", file, "DXF or CUT drawing")->required();
  bool queuesJson = false;
  auto* queues = app.add_subcommand(
      "queues", "Every print queue with port and driver; * marks the plotter queues");
  queues->add_flag("--json", queuesJson, "name, port, driver and plotter of each queue as JSON");

  std::string svgOut;
  auto* render = app.add_subcommand("render", "Draw the blade path of a command file as SVG");
  render->add_option("CMDFILE", file, "plotter command file")->required();
  render->add_option("-o", svgOut, "SVG file to write")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  if (queues->parsed()) return ListQueues(queuesJson);
  if (render->parsed()) return RenderCommands(file, svgOut);

  morvik::LayerList layers;
  morvik::CutObjectList objects;
  std::optional<morvik::DocumentSettings> settings;
  if (!OpenDrawing(file, layers, objects, settings)) return kExitLoad;
  if (info->parsed()) {
    std::cout << morvik::cli::DrawingSummary(file, layers, objects);
  } else if (dump->parsed()) {
    std::cout << morvik::cli::DrawingJson(layers, objects, settings ? &*settings : nullptr);
  }
  return kExitOk;
}
