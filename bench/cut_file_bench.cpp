// A timed run: a generated 1,000,000-object drawing saved as a CUT file and loaded back, with
// the rate in MB/s of file (target: 200 MB/s or more each way).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dxf_generator.h"
#include "files/cut_file.h"
#include "files/dxf_reader.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvik;
  using bench::DxfGenerator;
  using bench::DxfGeneratorOptions;
  // A count that is not a number makes std::stol throw, which ends the run.
  const long entities = argc > 1 ? std::stol(argv[1]) : 1000000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvik_cut_bench";
  std::filesystem::create_directories(folder);
  const std::string dxf = (folder / "drawing.dxf").string();
  const std::string cut = (folder / "drawing.cut").string();
  DxfGeneratorOptions options;
  options.entities = entities;
  if (!DxfGenerator(options).WriteFile(dxf)) return 1;

  LayerList layers;
  CutObjectList objects;
  NullProgress progress;
  if (LoadDxf(dxf, layers, objects, progress) != FileResult::Ok) return 1;
  DocumentSettings settings;
  // Both start far above a real time, so the first run replaces them.
  double bestSave = 1e9, bestLoad = 1e9;
  // The best of three counts, which drops runs slowed by other work. The loaded copies are freed
  // at the end of each pass, after both times are taken, so freeing them is not timed.
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (SaveCut(cut, layers, objects, settings, progress) != FileResult::Ok) return 1;
    bestSave = std::min(bestSave, Seconds(start));
    LayerList l;
    CutObjectList o;
    DocumentSettings s;
    start = std::chrono::steady_clock::now();
    if (LoadCut(cut, l, o, s, progress) != FileResult::Ok) return 1;
    bestLoad = std::min(bestLoad, Seconds(start));
  }
  // A megabyte is 1,000,000 bytes here: a file of 150,000,000 bytes saved in 0.5 s gives 150 / 0.5
  // = 300 MB/s.
  const double mb = static_cast<double>(std::filesystem::file_size(cut)) / 1e6;
  std::printf("%zu objects, CUT file %.1f MB\n", objects.Count(), mb);
  std::printf("save %.3f s  %.0f MB/s\nload %.3f s  %.0f MB/s\n", bestSave, mb / bestSave, bestLoad,
              mb / bestLoad);
  // The size was read above, so the drawing and the CUT file can go now.
  std::filesystem::remove_all(folder);
  return 0;
}
