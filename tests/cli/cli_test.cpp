// morvik-cli as scripts use it: exit codes, messages on stderr, the dump's JSON.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <sys/wait.h>
#include <unistd.h>  // getpid

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "files/cut_file.h"
#include "model/load_control.h"
#include "model/progress.h"

namespace {

// An exitCode of -1 means the command was not started or did not end by exiting. WEXITSTATUS gives
// 0 to 255, so -1 can never pass for a real exit code.
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool through the shell and waits for it to end. Its output comes over the pipe and its
// messages through a file, so a test can check the two apart. The arguments go to the shell as
// they stand, so a path in them must hold no spaces.
CliRun RunCli(const std::string& arguments) {
  // One file per test process: ctest runs the tests side by side.
  const auto errPath = std::filesystem::temp_directory_path() /
                       ("morvik_cli_test_" + std::to_string(::getpid()) + ".err");
  // popen with "r" carries stdout only, hence the file for stderr. The redirection empties the
  // file at each run, so no message from an earlier run is left in it.
  const std::string command = std::string(MORVIK_CLI) + " " + arguments + " 2>" + errPath.string();
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  // The pipe is read to its end before pclose: a tool that prints more than the pipe holds would
  // otherwise be cut off. The buffer has no terminating zero, so n sets the length.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  // With a zero byte as the delimiter getline takes the whole file, line breaks included, so tests
  // can compare a message in full.
  std::getline(err, run.err, '\0');
  return run;
}

// Several tests count on this drawing's 2 layers and 13 objects, so a change to it must be
// followed there.
const std::string kSample = std::string(MORVIK_SAMPLES) + "/shop-sign.dxf";

// Returns an empty string when the file cannot be opened, so a missing picture shows up as a
// failed search in the text.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Cli, InfoSummarisesTheSample) {
  const CliRun run = RunCli("info " + kSample);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Layers: 2"), std::string::npos);
  EXPECT_NE(run.out.find("Objects: 13"), std::string::npos);
  EXPECT_NE(run.out.find("Extents: (0.0000, 0.0000) - (300.0000, 150.0000)"), std::string::npos);
}

TEST(Cli, SvgAndPlotFilesOpenLikeDxfDrawings) {
  const std::string data = MORVIK_TEST_DATA;
  const CliRun svg = RunCli("info " + data + "/svg/layers.svg");
  ASSERT_EQ(svg.exitCode, 0) << svg.err;
  EXPECT_NE(svg.out.find("Layers: 4"), std::string::npos) << svg.out;
  EXPECT_NE(svg.out.find("\"Letters\""), std::string::npos);
  EXPECT_NE(svg.out.find("Clip paths ignored: 1"), std::string::npos);
  EXPECT_EQ(svg.out.find("Text skipped"), std::string::npos);
  const CliRun text = RunCli("info " + data + "/svg/switch_and_text.svg");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Text skipped: 4"), std::string::npos) << text.out;
  const CliRun plot = RunCli("info " + data + "/hpgl/shapes.plt");
  ASSERT_EQ(plot.exitCode, 0) << plot.err;
  EXPECT_NE(plot.out.find("\"Pen 2\""), std::string::npos) << plot.out;

  // Sorted as they open, saved as CUT, cut like any drawing.
  const auto dir =
      std::filesystem::temp_directory_path() / ("morvik_cli_svg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const std::string& drawing : {data + "/svg/arcs.svg", data + "/hpgl/shapes.plt"}) {
    SCOPED_TRACE(drawing);
    const std::string cut = (dir / "drawing.cut").string();
    ASSERT_EQ(RunCli("convert " + drawing + " " + cut).exitCode, 0);
    // For a CUT file order prints the saved order, for a drawing it sorts anew; equal text means
    // that convert sorted as a plain opening does.
    EXPECT_EQ(RunCli("order " + cut).out, RunCli("order " + drawing).out);
    // Only the objects are compared, because the dump of a CUT file also holds settings.
    EXPECT_EQ(nlohmann::json::parse(RunCli("dump " + cut).out)["objects"],
              nlohmann::json::parse(RunCli("dump " + drawing).out)["objects"]);
    const CliRun job = RunCli("cut " + drawing + " -o " + (dir / "drawing.cmd").string());
    EXPECT_EQ(job.exitCode, 0) << job.err;
    EXPECT_GT(std::filesystem::file_size(dir / "drawing.cmd"), 0u);
  }
  std::filesystem::remove_all(dir);
}

TEST(Cli, DumpPrintsEveryFieldAsJson) {
  const CliRun run = RunCli("dump " + kSample);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["limMax"], nlohmann::json::parse("[420, 297]"));
  // The sizes are asserted before the indexing below: on a const json, operator[] with a missing
  // index or key is undefined.
  ASSERT_EQ(json["layers"].size(), 2u);
  EXPECT_EQ(json["layers"][1]["name"], "Lettering");
  EXPECT_EQ(json["layers"][1]["colour"], 255);
  const auto& objects = json["objects"];
  ASSERT_EQ(objects.size(), 13u);
  const auto& frame = objects[0];
  EXPECT_EQ(frame["kind"], 1);
  EXPECT_EQ(frame["polylineFlags"], 1);
  EXPECT_EQ(frame["vertices"].size(), 8u);
  // This allows a difference of four units in the last place; the search in the raw text at the
  // end of the test is the exact check.
  EXPECT_DOUBLE_EQ(frame["vertices"][1][2].get<double>(), 0.41421356237309503);
  EXPECT_EQ(frame["bounds"], nlohmann::json::parse("[0, 0, 300, 150]"));
  const auto& spline = objects.back();
  EXPECT_EQ(spline["kind"], 5);
  EXPECT_EQ(spline["colourNumber"], 3);
  EXPECT_EQ(spline["knots"].size(), 8u);
  for (const char* key : {"layerIndex", "colour", "enabled", "reversed", "deleted", "divided",
                          "controlPoints", "fitPoints", "tolerance1", "degree"}) {
    EXPECT_TRUE(spline.contains(key)) << key;
  }
  // 17 significant digits: the text reads back as the same double.
  EXPECT_NE(run.out.find("0.41421356237309503"), std::string::npos);
}

TEST(Cli, DumpOfACutFileAddsItsSettingsAndOrder) {
  const CliRun run = RunCli("dump " + std::string(MORVIK_TEST_DATA) + "/every_record.cut");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["objects"].size(), 6u);
  EXPECT_EQ(json["settings"]["sortSettings"]["groupPriority"], 100);
  EXPECT_EQ(json["settings"]["outputSettings"]["lastPage"], -1);
  EXPECT_EQ(json["settings"]["outputSettings"]["media"]["width"], 210.0);
  EXPECT_EQ(json["settings"]["cutSpecification"]["layerRows"][0]["mediaSlots"][1], "Kiss cut");
  EXPECT_EQ(json["cutOrder"]["groups"][0][1]["joined"], 1);
  EXPECT_EQ(json["cutOrder"]["removed"][0]["objectIndex"], 4);
  // A DXF drawing has no saved settings to show.
  EXPECT_FALSE(nlohmann::json::parse(RunCli("dump " + kSample).out).contains("settings"));
}

TEST(Cli, DumpShowsTheJobOptionsOfACutFileThatHoldsThem) {
  const std::string plain = std::string(MORVIK_TEST_DATA) + "/every_record.cut";
  morvik::LayerList layers;
  morvik::CutObjectList objects;
  morvik::DocumentSettings settings;
  morvik::LoadControl control;
  // The library builds the input here: it loads the plain file, changes some options and saves a
  // second file, which the tool then dumps.
  ASSERT_EQ(morvik::LoadCut(plain, layers, objects, settings, control), morvik::FileResult::Ok);
  // A reference, so the changes land in the settings that SaveCut gets.
  morvik::OutputSettings& out = settings.outputSettings;
  out.overcutOn = true;
  out.overcutLength = 0.75;
  out.weedLinesOn = true;
  out.weedLineSpacing = 12.5;
  out.weedClearance = 1.25;
  const auto dir =
      std::filesystem::temp_directory_path() / ("morvik_cli_options_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string withOptions = (dir / "options.cut").string();
  morvik::NullProgress progress;
  ASSERT_EQ(morvik::SaveCut(withOptions, layers, objects, settings, progress),
            morvik::FileResult::Ok);

  const CliRun run = RunCli("dump " + withOptions);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto json = nlohmann::json::parse(run.out);
  // The border options stay as loaded, yet they are expected too: the dump has to show the whole
  // record, not just what changed. Values such as 0.75 and 12.5 are exact in binary, so they
  // compare equal after the round trip.
  EXPECT_EQ(json["settings"]["outputSettings"]["jobOptions"], nlohmann::json::parse(R"({
      "overcutOn": true, "overcutLength": 0.75, "weedBorderOn": false,
      "weedBorderDistance": 5.0, "weedLinesOn": true, "weedLineSpacing": 12.5,
      "weedClearance": 1.25})"));
  // Without the record the dump is what it was: the options are all there is between them.
  const CliRun before = RunCli("dump " + plain);
  ASSERT_EQ(before.exitCode, 0) << before.err;
  EXPECT_EQ(before.out.find("jobOptions"), std::string::npos);
  // With jobOptions erased the rest must match the plain dump, which also shows that loading and
  // saving again changed no other dumped field.
  json["settings"]["outputSettings"].erase("jobOptions");
  EXPECT_EQ(json, nlohmann::json::parse(before.out));
  std::filesystem::remove_all(dir);
}

TEST(Cli, RenderDrawsEachDocumentOfACommandFile) {
  const auto dir = std::filesystem::temp_directory_path() / "morvik_cli_render_test";
  std::filesystem::create_directories(dir);
  const std::string data = MORVIK_TEST_DATA;
  {
    // The block closes the stream before the tool reads the file; while it is open, the last bytes
    // may still sit in its buffer.
    std::ofstream two(dir / "two.cmd", std::ios::binary);
    for (const char* name : {"/commands/plain_10.cmd", "/commands/rotated90_40.cmd"}) {
      std::ifstream in(data + name, std::ios::binary);
      // The two files follow each other with nothing between them, so render itself has to find
      // where the second document starts.
      two << in.rdbuf();
    }
  }
  const CliRun run =
      RunCli("render " + (dir / "two.cmd").string() + " -o " + (dir / "two.svg").string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = ReadText(dir / "two.svg");
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  // \xC3\x97 is the multiplication sign in UTF-8. The space after it ends the escape, which would
  // take in any hex digits that followed.
  EXPECT_NE(text.find("Document 1, window 420 \xC3\x97 297 mm</text>"), std::string::npos);
  EXPECT_NE(text.find("Document 2, window 1680 \xC3\x97 1188 mm</text>"), std::string::npos);
  EXPECT_EQ(text.find("Document 3"), std::string::npos);
  // Every line carries its own style, for renderers that ignore style sheets (which would
  // fill each closed shape black), and the picture has a size in mm.
  EXPECT_EQ(text.find("<style"), std::string::npos);
  EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""), std::string::npos);
  EXPECT_NE(text.find("mm\" height=\""), std::string::npos);
  // The view starts at the top of the picture, a gap left of the first panel.
  const auto view = text.find(" viewBox=\"");
  ASSERT_NE(view, std::string::npos);
  // Start values of 1 would fail both checks below, so they cannot pass for numbers read from the
  // picture.
  double left = 1, top = 1;
  ASSERT_EQ(std::sscanf(text.c_str() + view, " viewBox=\"%lf %lf", &left, &top), 2);
  EXPECT_LT(left, 0);
  EXPECT_EQ(top, 0);
  std::size_t polylines = 0;
  // Walks from tag to tag; at + 1 moves past the match just handled, or the loop would find it
  // forever. Each element ends before its >, so a neighbour's style cannot count for it.
  for (std::size_t at = text.find("<polyline"); at != std::string::npos;
       at = text.find("<polyline", at + 1)) {
    const std::string element = text.substr(at, text.find('>', at) - at);
    EXPECT_NE(element.find(" fill=\"none\" stroke=\""), std::string::npos) << element;
    ++polylines;
  }
  EXPECT_GT(polylines, 20u);
  EXPECT_NE(text.find("class=\"cut\""), std::string::npos);
  EXPECT_NE(text.find("class=\"move\""), std::string::npos);
  // The search for the full tag and the one for any window must meet at the same place, so the
  // first window is 4200 x 2970, ten units to each of its 420 x 297 mm.
  EXPECT_EQ(
      text.find(
          "<rect class=\"window\" x=\"0.000\" y=\"0.000\" width=\"4200.000\" height=\"2970.000\""),
      text.find("<rect class=\"window\""));

  // The step the commands were written for sets the sizes in mm.
  const CliRun fine = RunCli("render " + data + "/commands/rotated90_40.cmd --step 2 -o " +
                             (dir / "fine.svg").string());
  ASSERT_EQ(fine.exitCode, 0) << fine.err;
  // Without --step this document measured 1680 x 1188 mm above; with --step 2 each size is a
  // quarter of that, 1680 / 4 = 420 and 1188 / 4 = 297.
  EXPECT_NE(ReadText(dir / "fine.svg").find("window 420 \xC3\x97 297 mm"), std::string::npos);

  // Counted from 0, the D is byte 7 of this text, the place the message has to name.
  std::ofstream(dir / "bad.cmd", std::ios::binary) << "M10,10,D";
  const CliRun bad =
      RunCli("render " + (dir / "bad.cmd").string() + " -o " + (dir / "bad.svg").string());
  EXPECT_EQ(bad.exitCode, 3);
  EXPECT_NE(bad.err.find("at byte 7"), std::string::npos) << bad.err;
  std::filesystem::remove_all(dir);
}

// What render cannot read ends with a message naming it; a few bytes never cost more than
// a bounded picture.
TEST(Cli, RenderRefusesWhatIsNoCommandFileAndBoundsWhatOneCommandDraws) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("morvik_cli_render_bad_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "folder.cmd");
  // Opening a FIFO for reading normally waits for a writer, and none comes here: a tool that
  // opened it without looking at its type would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo.cmd").c_str(), 0600), 0);
  std::ofstream(dir / "huge.cmd", std::ios::binary)
      << "M0,0,W0,0,9999999999999,9999999999999,0,3600";
  struct Case {
    std::string input;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"folder.cmd", 3,
       "A file cannot be loaded. " + (dir / "folder.cmd").string() + ": Is a directory\n"},
      {"fifo.cmd", 3,
       "A file cannot be loaded. " + (dir / "fifo.cmd").string() + ": not a regular file\n"},
      {"missing.cmd", 3,
       "The file cannot be found. " + (dir / "missing.cmd").string() +
           ": No such file or directory\n"},
      {"huge.cmd", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Each input has an output of its own, so a picture from one case cannot stand in for
    // another's; a refused input must leave no file at all.
    const auto svg = dir / (c.input + ".svg");
    const CliRun run = RunCli("render " + (dir / c.input).string() + " -o " + svg.string());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(std::filesystem::exists(svg), c.exitCode == 0);
  }
  // One curve of at most 360000 chords: some megabytes of text, not gigabytes.
  EXPECT_LT(std::filesystem::file_size(dir / "huge.cmd.svg"), 32u << 20);
  std::filesystem::remove_all(dir);
}

TEST(Cli, OrderAndConvertSortTheDrawing) {
  const CliRun plain = RunCli("order " + kSample);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out.rfind("{\"groups\":[[{\"objectIndex\":", 0), 0u) << plain.out;
  // Every object of the sample is cut exactly once.
  std::vector<int> seen(13, 0);
  const auto parsed = nlohmann::json::parse(plain.out);
  for (const auto& group : parsed["groups"]) {
    ASSERT_FALSE(group.empty());
    for (const auto& item : group) ++seen.at(item["objectIndex"].get<std::size_t>());
  }
  EXPECT_EQ(seen, std::vector<int>(13, 1));
  const CliRun distance = RunCli("order " + kSample + " --mode all --priority 100 --step 2");
  ASSERT_EQ(distance.exitCode, 0) << distance.err;
  EXPECT_NE(distance.out, plain.out);

  const auto dir = std::filesystem::temp_directory_path() / "morvik_cli_convert_test";
  std::filesystem::create_directories(dir);
  const std::string cut = (dir / "sign.cut").string();
  // The options repeat those of the order run above, or the two orders could not be compared.
  ASSERT_EQ(
      RunCli("convert " + kSample + " " + cut + " --mode all --priority 100 --step 2").exitCode, 0);
  // The saved order is the sorted one, and reading it back does not sort again.
  EXPECT_EQ(RunCli("order " + cut).out, distance.out);
  const auto dumped = nlohmann::json::parse(RunCli("dump " + cut).out);
  EXPECT_EQ(dumped["settings"]["sortSettings"]["sortMode"], 3);
  EXPECT_EQ(dumped["settings"]["cutSpecification"]["layerRows"].size(), 2u);
  std::filesystem::remove_all(dir);

  // Arguments the tool refuses end with 2, files it cannot use with 3.
  EXPECT_EQ(RunCli("order " + kSample + " --chain 300").exitCode, 2);
  EXPECT_EQ(RunCli("order " + kSample + " --mode sideways").exitCode, 2);
}

TEST(Cli, OptimiseShortensTheOrdersTravelAndIsSavedWithTheDrawing) {
  const CliRun ranked = RunCli("order " + kSample + " --priority 100");
  const CliRun optimised = RunCli("order " + kSample + " --priority 100 --optimise");
  ASSERT_EQ(optimised.exitCode, 0) << optimised.err;
  EXPECT_NE(optimised.out, ranked.out);
  // The same groups, in another order.
  const auto objects = [](const std::string& json) {
    // Sorting the indices drops their order but keeps duplicates, so two results are equal just
    // when they cut the same objects equally often.
    std::vector<int> all;
    const auto parsed = nlohmann::json::parse(json);
    for (const auto& group : parsed["groups"])
      for (const auto& item : group) all.push_back(item["objectIndex"].get<int>());
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(objects(optimised.out), objects(ranked.out));

  const auto dir = std::filesystem::temp_directory_path() / "morvik_cli_optimise_test";
  std::filesystem::create_directories(dir);
  const std::string cut = (dir / "sign.cut").string();
  // This run sets a limit of 9 seconds where the one above set none, and the order must still come
  // out the same: for this drawing the result may not depend on the limit.
  ASSERT_EQ(RunCli("convert " + kSample + " " + cut + " --priority 100 --optimise --optimise-seconds 9")
                .exitCode,
            0);
  EXPECT_EQ(RunCli("order " + cut).out, optimised.out);
  const auto sort = nlohmann::json::parse(RunCli("dump " + cut).out)["settings"]["sortSettings"];
  EXPECT_EQ(sort["optimiseTravel"], 1);
  EXPECT_EQ(sort["travelSeconds"], 9);
  std::filesystem::remove_all(dir);

  // 0 and 61 are refused as limits, like x, which is no number, while 9 was accepted above.
  for (const char* seconds : {"0", "61", "x"}) {
    EXPECT_EQ(RunCli("order " + kSample + " --optimise --optimise-seconds " + seconds).exitCode, 2)
        << seconds;
  }
}

// 13 lines, one 60 km out and one of 0.05 mm: the order holds 11, and every command that
// sorts says so on stderr; info counts them.
TEST(Cli, ObjectsLeftOutOfTheOrderAreReported) {
  const std::string drawing = std::string(MORVIK_TEST_DATA) + "/left_out.dxf";
  // The counts add up: 1 + 1 = 2 left out, and 13 - 2 = 11 items in the order. With two reasons
  // each gets its own count; with one, as at --step 3 below, the message names the reason
  // directly.
  const std::string warning =
      "warning: 2 objects could not be cut: 1 because its coordinates exceed the plotter's "
      "range, 1 because it is shorter than one plotter step.\n";
  const CliRun order = RunCli("order " + drawing);
  ASSERT_EQ(order.exitCode, 0) << order.err;
  EXPECT_EQ(order.err, warning);
  const auto parsed = nlohmann::json::parse(order.out);
  std::size_t items = 0;
  for (const auto& group : parsed["groups"]) items += group.size();
  EXPECT_EQ(items, 11u);
  // At a step of 0.01 mm the short line is cut.
  EXPECT_EQ(RunCli("order " + drawing + " --step 3").err,
            "warning: 1 object could not be cut because its coordinates exceed the plotter's "
            "range.\n");

  const auto dir = std::filesystem::temp_directory_path() /
                   ("morvik_cli_left_out_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cut = (dir / "left_out.cut").string();
  const CliRun convert = RunCli("convert " + drawing + " " + cut);
  // Objects left out are a warning and no failure: the exit code stays 0, and a script has to read
  // stderr to notice.
  EXPECT_EQ(convert.exitCode, 0);
  EXPECT_EQ(convert.err, warning);
  const CliRun job = RunCli("cut " + drawing + " -o " + (dir / "left_out.cmd").string());
  EXPECT_EQ(job.exitCode, 0);
  EXPECT_EQ(job.err, warning);

  const CliRun info = RunCli("info " + drawing);
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // info gives the reasons as part of its output, on stdout, and leaves stderr empty.
  EXPECT_NE(info.out.find("Left out of the cutting order: 2\n  2 objects could not be cut: 1 "
                          "because its coordinates exceed the plotter's range, 1 because it is "
                          "shorter than one plotter step.\n"),
            std::string::npos)
      << info.out;
  EXPECT_TRUE(info.err.empty()) << info.err;
  // A CUT file is not sorted as it opens: its order leaves the two out, for reasons of the
  // sort that made it.
  const CliRun saved = RunCli("info " + cut);
  // Extents right after the count means that no line of reasons stands between them.
  EXPECT_NE(saved.out.find("Left out of the cutting order: 2\nExtents"), std::string::npos)
      << saved.out;
  EXPECT_NE(RunCli("info " + kSample).out.find("Left out of the cutting order: 0\n"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Cli, FailuresExitWithTheReasonOnStderr) {
  const auto dir = std::filesystem::temp_directory_path() / "morvik_cli_test";
  std::filesystem::create_directories(dir);
  // A well-formed drawing whose only entity is a text gives nothing to cut, hence "No valid data."
  // and not an error in the contents.
  std::ofstream(dir / "text-only.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nHi\n0\nENDSEC\n0\nEOF\n";
  // The 1O is a digit and a letter O, so it is no number where a group code is due.
  std::ofstream(dir / "broken.dxf") << "0\nSECTION\n2\nENTITIES\n1O\nLINE\n";
  std::ofstream(dir / "empty.svg") << "<svg/>";
  // The same bytes as empty.svg under another extension: the name decides the format, so the
  // message differs.
  std::ofstream(dir / "drawing.txt") << "<svg/>";
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const auto named = [&dir](const char* name, const char* message) {
    return "Cannot load \"" + (dir / name).string() + "\": " + message + "\n";
  };
  const Case cases[] = {
      {"info " + (dir / "text-only.dxf").string(), 3, named("text-only.dxf", "No valid data.")},
      {"dump " + (dir / "broken.dxf").string(), 3,
       named("broken.dxf", "There is an error in the file contents.")},
      {"info " + (dir / "missing.dxf").string(), 3,
       named("missing.dxf", "The file cannot be found.")},
      {"order " + (dir / "missing.dxf").string(), 3,
       named("missing.dxf", "The file cannot be found.")},
      {"info " + (dir / "empty.svg").string(), 3, named("empty.svg", "No valid data.")},
      {"info " + (dir / "drawing.txt").string(), 3,
       named("drawing.txt", "This file format is not supported.")},
      {"info", 2, ""},
      {"frobnicate x", 2,
       "Unknown subcommand \"frobnicate\"; the subcommands are info, dump, queues, render, order, "
       "convert, cut\nRun with --help for more information.\n"},
      {"--frobnicate", 2,
       "Unknown option \"--frobnicate\"\nRun with --help for more information.\n"},
      {"info --frobnicate x", 2,
       "The following argument was not expected: --frobnicate\n"
       "Run with --help for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // An empty message means that stderr is not checked, not that it must be empty: for info
    // without a file only the exit code is fixed.
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, c.message);
    }
    // A file that fails must leave stdout empty; with exit code 2 output is allowed.
    EXPECT_TRUE(run.out.empty() || c.exitCode == 2);
  }
  std::filesystem::remove_all(dir);
}

TEST(Cli, VersionPrintsTheVersion) {
  const CliRun run = RunCli("--version");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("morvik-cli ", 0), 0u) << run.out;
  // The name holds no digit, so the first one must follow it directly, at index 11.
  EXPECT_EQ(run.out.find_first_of("0123456789"), std::string("morvik-cli ").size()) << run.out;
}

}  // namespace
