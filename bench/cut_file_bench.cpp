// A timed run: a generated 1,000,000-object drawing saved as a CUT file and loaded back, with
// the rate in MB/s of file (target: 400 MB/s or more each way), today's code beside the code
// before its speed-up (bench/reference) in the same run, round by round.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_side.h"
#include "dxf_generator.h"
#include "files/cut_file.h"
#include "files/dxf_reader.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvik;
  using bench::DxfGenerator;
  using bench::DxfGeneratorOptions;
  const long entities = argc > 1 ? std::stol(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvik_cut_bench";
  std::filesystem::create_directories(folder);
  const std::string dxf = (folder / "drawing.dxf").string();
  const std::string cut = (folder / "drawing.cut").string();
  const std::string saved = (folder / "saved.cut").string();
  DxfGeneratorOptions options;
  options.entities = entities;
  if (!DxfGenerator(options).WriteFile(dxf)) return 1;
  {
    LayerList layers;
    CutObjectList objects;
    DocumentSettings settings;
    NullProgress progress;
    LoadControl control(progress);
    if (LoadDxf(dxf, layers, objects, control) != FileResult::Ok) return 1;
    if (SaveCut(cut, layers, objects, settings, progress) != FileResult::Ok) return 1;
  }
  const auto now = bench_side::CurrentCutFiles();
  const auto before = bench_side::ReferenceCutFiles();
  if (!now->Open(cut) || !before->Open(cut)) return 1;
  const std::string bytes = Contents(cut);

  // Each round times every step once, the two sides in turn (who goes first alternates),
  // so that the machine's drift reaches both alike; the ratios are taken round by round.
  std::vector<double> save, saveBefore, load, loadBefore, saveRatio, loadRatio;
  for (int round = 0; round < rounds; ++round) {
    bench_side::CutFiles* first = round % 2 == 0 ? now.get() : before.get();
    bench_side::CutFiles* second = round % 2 == 0 ? before.get() : now.get();
    double s[2], l[2];
    for (int side = 0; side < 2; ++side) {
      bench_side::CutFiles* files = side == 0 ? first : second;
      s[side] = files->Save(saved);
      if (s[side] < 0 || Contents(saved) != bytes) {
        std::fprintf(stderr, "a save did not give the file's bytes\n");
        return 1;
      }
    }
    for (int side = 0; side < 2; ++side) {
      l[side] = (side == 0 ? first : second)->Load(cut);
      if (l[side] < 0) return 1;
    }
    const int mine = round % 2 == 0 ? 0 : 1;
    save.push_back(s[mine]);
    saveBefore.push_back(s[1 - mine]);
    load.push_back(l[mine]);
    loadBefore.push_back(l[1 - mine]);
    saveRatio.push_back(s[1 - mine] / s[mine]);
    loadRatio.push_back(l[1 - mine] / l[mine]);
  }
  const double mb = static_cast<double>(bytes.size()) / 1e6;
  std::printf("%ld entities, CUT file %.1f MB, %d rounds, medians\n", entities, mb, rounds);
  std::printf("save   %.3f s  %4.0f MB/s   before %.3f s  %4.0f MB/s   %.2f x faster\n",
              Median(save), mb / Median(save), Median(saveBefore), mb / Median(saveBefore),
              Median(saveRatio));
  std::printf("load   %.3f s  %4.0f MB/s   before %.3f s  %4.0f MB/s   %.2f x faster\n",
              Median(load), mb / Median(load), Median(loadBefore), mb / Median(loadBefore),
              Median(loadRatio));
  std::filesystem::remove_all(folder);
  return 0;
}
