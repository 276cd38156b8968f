// A DXF read shared among threads gives the drawing, the result and the cancel of a read on
// one thread: for real drawings, generated large ones, and broken copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dxf_generator.h"
#include "files/dxf_reader.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "model/load_control.h"
#include "model/progress.h"

namespace morvik {
namespace {

// One thread, and shares small enough that even a drawing of a few kilobytes is cut into
// every stretch the threads allow.
constexpr DxfLoadThreads kOneThread{1, 0};
constexpr DxfLoadThreads kThreadSplits[] = {{2, 1}, {3, 1}, {7, 1}, {16, 1}};

struct Progressions : Progress {
  void Begin(const std::string&, int, std::int64_t max) override { maximum = max; }
  void Step() override {}
  void SetPosition(std::int64_t p) override {
    backwards = backwards || p < last;
    last = p;
  }
  void End() override {}
  std::int64_t maximum = -1;
  std::int64_t last = -1;
  bool backwards = false;
};

struct Model {
  FileResult result = FileResult::Ok;
  std::int64_t finalPosition = -1;
  LayerList layers;
  CutObjectList objects;
};

// Everything a load leaves, each double by its bits: the objects' records as a CUT file holds
// them, with what the record leaves out (layer name, bounds, selection), the layers
// and the header's values.
std::string Signature(const Model& model, bool withBounds = true) {
  TagStream out;
  out.OpenMemoryForWrite();
  out.WriteI32(static_cast<std::int32_t>(model.result));
  for (const LayerRecord& layer : model.layers.Records()) {
    out.WriteU32(static_cast<std::uint32_t>(layer.name.size()));
    out.WriteRaw(layer.name.c_str(), layer.name.size() + 1);
    out.WriteI32(layer.colourIndex);
    out.WriteU32(layer.colour);
    out.WriteI32(layer.on);
  }
  const CutObjectList& objects = model.objects;
  out.WriteI32(objects.angleDirection);
  for (const Point p : {objects.extMin, objects.extMax, objects.limMin, objects.limMax}) {
    out.WriteDouble(p.x);
    out.WriteDouble(p.y);
  }
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    const CutObject& object = objects.At(n);
    WriteObjectRecord(out, object);
    out.WriteU32(static_cast<std::uint32_t>(object.layerName.size()));
    out.WriteRaw(object.layerName.c_str(), object.layerName.size() + 1);
    if (withBounds) {
      for (const double v :
           {object.bounds.minX, object.bounds.minY, object.bounds.maxX, object.bounds.maxY}) {
        out.WriteDouble(v);
      }
    }
    out.WriteI32(object.selected);
  }
  out.Close();
  return out.Buffer();
}

Model LoadBytes(const std::string& bytes, const DxfLoadThreads& threads) {
  Model model;
  Progressions progress;
  LoadControl control(progress);
  model.result = LoadDxfFromMemory(bytes.data(), bytes.size(), "test.dxf", model.layers,
                                   model.objects, control, threads);
  EXPECT_FALSE(progress.backwards);
  model.finalPosition = progress.last;
  return model;
}

Model LoadPath(const std::string& path, const DxfLoadThreads& threads) {
  Model model;
  Progressions progress;
  LoadControl control(progress);
  model.result = LoadDxf(path, model.layers, model.objects, control, threads);
  EXPECT_FALSE(progress.backwards);
  model.finalPosition = progress.last;
  return model;
}

// The first object where two loads differ, or a note on what else differs; empty when equal.
// A failed load's lists are only discarded: their objects may lack bounds.
std::string Difference(const Model& one, const Model& shared) {
  if (one.result != shared.result) {
    return "results " + std::to_string(static_cast<int>(one.result)) + " and " +
           std::to_string(static_cast<int>(shared.result));
  }
  const bool ok = one.result == FileResult::Ok;
  if (ok && one.finalPosition != shared.finalPosition) return "final progress positions";
  if (one.objects.Count() != shared.objects.Count()) {
    return std::to_string(one.objects.Count()) + " and " +
           std::to_string(shared.objects.Count()) + " objects";
  }
  if (Signature(one, ok) == Signature(shared, ok)) return {};
  for (std::size_t n = 0; n < one.objects.Count(); ++n) {
    Model a, b;
    a.objects.Append(one.objects.At(n).Clone());
    b.objects.Append(shared.objects.At(n).Clone());
    a.objects.At(0).bounds = one.objects.At(n).bounds;
    b.objects.At(0).bounds = shared.objects.At(n).bounds;
    if (Signature(a, ok) != Signature(b, ok)) return "object " + std::to_string(n);
  }
  return "layers or header values";
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Generated(std::int64_t entities, bench::DxfFlavour flavour, bool crlf) {
  bench::DxfGeneratorOptions options;
  options.entities = entities;
  options.flavour = flavour;
  options.crlf = crlf;
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  EXPECT_TRUE(bench::DxfGenerator(options).Write(out));
  std::string bytes(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), out), bytes.size());
  std::fclose(out);
  return bytes;
}

void ExpectSameEverySplit(const std::string& bytes, const std::string& what) {
  const Model one = LoadBytes(bytes, kOneThread);
  for (const DxfLoadThreads& threads : kThreadSplits) {
    EXPECT_EQ(Difference(one, LoadBytes(bytes, threads)), "")
        << what << ", " << threads.threads << " threads";
  }
}

TEST(DxfSharedRead, EveryCorpusDrawingReadsAsOnOneThread) {
  const std::filesystem::path corpus = MORVIK_DXF_CORPUS;
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus, ec)) GTEST_SKIP() << corpus << " is missing";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, ec)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extension == ".dxf") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u);
  std::size_t loaded = 0;
  for (const auto& file : files) {
    const std::string bytes = ReadAll(file);
    const Model one = LoadBytes(bytes, kOneThread);
    if (one.result == FileResult::Ok) ++loaded;
    for (const DxfLoadThreads& threads : kThreadSplits) {
      EXPECT_EQ(Difference(one, LoadBytes(bytes, threads)), "")
          << file << ", " << threads.threads << " threads";
    }
    // From the file itself, where each thread seeks in a file of its own.
    EXPECT_EQ(Difference(one, LoadPath(file.string(), {5, 1})), "") << file << ", from disk";
  }
  EXPECT_GT(loaded, files.size() / 2);
}

TEST(DxfSharedRead, GeneratedDrawingsOfBothFlavoursAndLineEnds) {
  for (const bench::DxfFlavour flavour : {bench::DxfFlavour::R12, bench::DxfFlavour::R2000}) {
    for (const bool crlf : {false, true}) {
      const std::string what = std::string(bench::FlavourName(flavour)) + (crlf ? " CRLF" : " LF");
      const std::string bytes = Generated(30000, flavour, crlf);
      const Model one = LoadBytes(bytes, kOneThread);
      ASSERT_EQ(one.result, FileResult::Ok) << what;
      ASSERT_EQ(one.objects.Count(), 30000u) << what;
      EXPECT_EQ(one.finalPosition, static_cast<std::int64_t>(bytes.size()));
      for (const DxfLoadThreads& threads : kThreadSplits) {
        EXPECT_EQ(Difference(one, LoadBytes(bytes, threads)), "")
            << what << ", " << threads.threads << " threads";
      }
      // The default shares: a drawing of some megabytes on every core.
      EXPECT_EQ(Difference(one, LoadBytes(bytes, DxfLoadThreads{0, 1 << 20})), "") << what;
    }
  }
}

// Faults anywhere, also inside the stretch of a thread that started on a good guess: the
// result is the one the single thread meets first, and nothing of a later stretch is kept.
TEST(DxfSharedRead, BrokenDrawingsGiveTheSameResults) {
  const std::string good = Generated(2000, bench::DxfFlavour::R12, false);
  const std::size_t step = good.size() / 23;
  for (std::size_t at = step / 2; at < good.size(); at += step) {
    ExpectSameEverySplit(good.substr(0, at), "cut at " + std::to_string(at));

    const auto with = [&](std::string_view text) {
      return good.substr(0, at).append(text).append(good, at);
    };
    // A code line that is no number, wherever it lands.
    ExpectSameEverySplit(with("\nx\n"), "junk at " + std::to_string(at));
    // A CR alone: lines end in CR from there on.
    ExpectSameEverySplit(with("\r"), "CR at " + std::to_string(at));
    // Codes and values trade places.
    ExpectSameEverySplit(with("\n"), "LF at " + std::to_string(at));
  }
  // A second ENTITIES section and a POLYLINE whose vertices run across every stretch.
  const std::size_t eof = good.rfind('\n', good.rfind("EOF") - 2) + 1;
  const std::string twice =
      good.substr(0, eof)
          .append("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n  0\nENDSEC\n")
          .append(good, eof);
  ExpectSameEverySplit(twice, "two ENTITIES sections");
  std::string vertices = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n";
  for (int i = 0; i < 3000; ++i) {
    vertices += "  0\nVERTEX\n  8\n0\n 10\n" + std::to_string(i) + "\n 20\n" +
                std::to_string(i % 7) + "\n";
  }
  vertices += "  0\nSEQEND\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDSEC\n  0\nEOF\n";
  ExpectSameEverySplit(vertices, "one long polyline");
}

TEST(DxfSharedRead, CancelStopsASharedRead) {
  const std::string bytes = Generated(20000, bench::DxfFlavour::R2000, false);
  // The pump stands for the GUI: Escape while the threads read.
  struct EscapeAfter : EventPump {
    LoadControl* task = nullptr;
    int calls = 0;
    int at = 0;
    void Pump() override {
      if (++calls == at) task->Cancel();
    }
  };
  for (const int at : {1, 2, 5, 40}) {
    EscapeAfter pump;
    pump.at = at;
    NullProgress progress;
    LoadControl control(progress, &pump);
    pump.task = &control;
    LayerList layers;
    CutObjectList objects;
    EXPECT_EQ(LoadDxfFromMemory(bytes.data(), bytes.size(), "test.dxf", layers, objects, control,
                                {8, 1}),
              FileResult::Cancelled)
        << at;
  }
}

}  // namespace
}  // namespace morvik
