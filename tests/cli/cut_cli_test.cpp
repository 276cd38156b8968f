// morvik-cli cut: one command file for every page and copy, the layout options, the terminal
// prompt, and the exit codes of bad options and failed output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>  // getpid

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/command_reader.h"

namespace {

namespace fs = std::filesystem;

// Runs the morvik-cli program through the shell and judges it by its exit code, its two output
// streams and the files it leaves. The fixture gives a test a folder of its own, and Run feeds
// stdin from a file there and reads stdout and stderr back from files that the next Run
// overwrites. Command files are then compared byte for byte, split into documents by Documents, or
// parsed by ReadBladePath into strokes whose lengths and order can be checked. The expected exit
// codes are 0 for success, 2 for bad options, 3 for an input that is not there and 4 for failed
// output.
struct CliRun {
  int exitCode = -1;
  std::string err;
  std::string out;
};

class CutCliTest : public ::testing::Test {
 protected:
  CutCliTest() {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("morvik_cut_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
  }
  ~CutCliTest() override {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs morvik-cli with `input` on stdin and a profile folder of its own.
  CliRun Run(const std::string& arguments, const std::string& input = "") {
    const fs::path in = dir_ / "stdin";
    const fs::path err = dir_ / "stderr";
    const fs::path out = dir_ / "stdout";
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the shell opens it. Without input the file is empty, and a prompt meets the end of input
    // instead of waiting for a terminal.
    std::ofstream(in, std::ios::binary) << input;
    // Nothing is quoted here: the shell splits the arguments, so callers put quotes round names
    // with spaces, and the folder's path must have none.
    const std::string command = "XDG_CONFIG_HOME=" + (dir_ / "config").string() + " " + MORVIK_CLI +
                                " " + arguments + " <" + in.string() + " >" + out.string() + " 2>" +
                                err.string();
    const int status = std::system(command.c_str());
    CliRun run;
    // An exit status lies from 0 to 255, so -1 matches no expected code when the shell itself was
    // ended by a signal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = Read(err);
    run.out = Read(out);
    return run;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The spooled documents of a command file: each begins with the start commands.
  static std::vector<std::string> Documents(const std::string& bytes) {
    // A document also closes with =\x03\x03, but there the next document's = follows, or the end
    // of the file. The L0, after it is what marks a start, so a closing sequence is not counted as
    // one.
    const std::string start = "=\x03\x03,L0,";
    std::vector<std::string> documents;
    for (std::size_t at = bytes.find(start); at != std::string::npos;) {
      // Searching from at + 1 steps past the start just found. When there is no further start, the
      // document takes the rest of the bytes and npos ends the loop.
      const std::size_t next = bytes.find(start, at + 1);
      documents.push_back(
          bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return documents;
  }
  std::string Out(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  const std::string sample_ = std::string(MORVIK_SAMPLES) + "/shop-sign.dxf";
};

TEST_F(CutCliTest, WritesEveryPageAndCopyIntoOneFile) {
  const std::string out = Out("sign.cmd");
  const CliRun run =
      Run("cut " + sample_ + " -o " + out +
          " --media 200x297 --tile 1-last --copies 3 --feed 20,end --footer 'M0,0,'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string bytes = Read(out);
  const std::vector<std::string> documents = Documents(bytes);
  // Fatal, because the comparisons below index documents 0 to 3.
  ASSERT_EQ(documents.size(), 6u);  // two pages across, three times
  // The feed is counted in tenths of a millimetre: 200 mm of page and 20 mm more are 220 mm, hence
  // F2200.
  for (const std::string& d : documents) {
    // A feed of 20 mm from the end of the 200 mm page, then the footer and the end.
    EXPECT_TRUE(d.ends_with("F2200,0,M0,0,&1,1,1,L0,=\x03\x03,")) << d;
    // Each document must also parse alone, without the ones before it.
    EXPECT_TRUE(morvik::ReadBladePath(d).Ok());
  }
  // Copy by copy: the pages repeat in the same order, byte for byte.
  EXPECT_EQ(documents[0], documents[2]);
  EXPECT_EQ(documents[1], documents[3]);
  // With two pages per copy, documents 0 and 2 are the first page and 1 and 3 the second. That the
  // two pages differ shows that the equalities above are not one page written six times.
  EXPECT_NE(documents[0], documents[1]);
}

// Each option is tried alone against the same plain run, so an option that is accepted but has no
// effect fails here.
TEST_F(CutCliTest, LayoutAndSortOptionsChangeTheCommands) {
  ASSERT_EQ(Run("cut " + sample_ + " -o " + Out("plain.cmd")).exitCode, 0);
  const std::string plain = Read(Out("plain.cmd"));
  const struct {
    const char* options;
  } cases[] = {{"--scale 50"},
               {"--rotate 90"},
               {"--offset 10,20"},
               {"--frame 5"},
               {"--matrix 2x1 --margins 5,5"},
               {"--header 'IN\\n'"},
               {"--mode unsorted"},
               {"--data-size object --media 400x300"},
               {"--step 1"}};
  for (const auto& c : cases) {
    const CliRun run = Run("cut " + sample_ + " -o " + Out("changed.cmd") + " " + c.options);
    ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
    const std::string changed = Read(Out("changed.cmd"));
    EXPECT_NE(changed, plain) << c.options;
    // A matrix repeats the drawing inside one document. Pages and repeat copies are what add
    // documents, and none of these cases asks for more than one.
    EXPECT_EQ(Documents(changed).size(), 1u) << c.options;
  }
}

TEST_F(CutCliTest, ACutFileIsCutWithItsOwnLayoutAndOrderUnlessOptionsSayOtherwise) {
  const std::string cut = std::string(MORVIK_TEST_DATA) + "/every_record.cut";
  ASSERT_EQ(Run("cut " + cut + " -o " + Out("own.cmd")).exitCode, 0);
  EXPECT_EQ(Documents(Read(Out("own.cmd"))).size(), 3u);  // its three repeat copies
  ASSERT_EQ(Run("cut " + cut + " -o " + Out("one.cmd") + " --copies 1").exitCode, 0);
  // Overriding the copy count must change nothing else: the single copy equals the first of the
  // file's three.
  EXPECT_EQ(Read(Out("one.cmd")), Documents(Read(Out("own.cmd")))[0]);
}

TEST_F(CutCliTest, BadOptionsAreUsageErrorsWithTheLayoutMessages) {
  // In the case of scale 400 with a 100x100 matrix both values are within their own ranges, and it
  // is the size they give together that is refused. The other cases fail on one value, its form,
  // or an option that is missing or excluded.
  const struct {
    const char* options;
    const char* said;
  } cases[] = {
      {"--scale 401", "--scale: Please input a value in the range 1 to 400"},
      {"--scale 5x", "--scale: That value is invalid."},
      {"--frame 60", "--frame: Please input a value in the range 0.00 to 50.00."},
      {"--offset 10", "--offset takes X,Y in mm"},
      {"--matrix 0x2", "--matrix: Please input a value in the range 1 to 100"},
      {"--tile 1-2", "--tile needs --media"},
      {"--media 200x297 --tile 3-2", "--tile: That value is invalid."},
      {"--media 200x297 --tile 1-2 --matrix 2x2", "--tile and --matrix exclude each other"},
      {"--media 10x10", "--media: the width must lie in"},
      {"--copies 0", "Please enter an integer between 1 and 999."},
      {"--scale 400 --matrix 100x100", "Exceeds valid area."},
      {"--feed 10,middle", "--feed takes L[,start|end]"},
  };
  for (const auto& c : cases) {
    const CliRun run = Run("cut " + sample_ + " -o " + Out("bad.cmd") + " " + c.options);
    EXPECT_EQ(run.exitCode, 2) << c.options;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.options << ": " << run.err;
    // A refused command line must not leave even an empty output file.
    EXPECT_FALSE(fs::exists(Out("bad.cmd"))) << c.options;
  }
  // Naming no destination is a usage error, and so is naming both a file and a queue.
  EXPECT_EQ(Run("cut " + sample_).exitCode, 2);
  EXPECT_EQ(Run("cut " + sample_ + " -o a --queue b").exitCode, 2);
  // Print to File asks for a name per page: a script must use -o, or --pause.
  const CliRun file = Run("cut " + sample_ + " --queue 'Print to File'");
  EXPECT_EQ(file.exitCode, 2);
  EXPECT_NE(file.err.find("use -o FILE"), std::string::npos) << file.err;
}

TEST_F(CutCliTest, FailedOutputExitsWithFourAndLeavesNoFile) {
  CliRun run = Run("cut " + sample_ + " --queue 'No Such Queue'");
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(run.err.find("cut: there is no queue named \"No Such Queue\"; the queues are:\n"
                         "  Print to File\n"),
            std::string::npos)
      << run.err;
  // The output's parent folders are not created for it, so this fails as output (4), while the
  // missing drawing below fails as input (3).
  run = Run("cut " + sample_ + " -o " + Out("missing/folder/x.cmd"));
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(run.err.find("Printer output failed."), std::string::npos) << run.err;
  EXPECT_EQ(Run("cut " + Out("none.dxf") + " -o " + Out("x.cmd")).exitCode, 3);
}

TEST_F(CutCliTest, PauseAsksOnTheTerminalAndPrintToFileNamesComeFromThere) {
  // Stop at the first prompt: only the first page is written.
  const std::string out = Out("paused.cmd");
  // The first copy is written without a question. The c lets copy 2 out and the s stops before
  // copy 3, which gives two documents. Stopping by choice counts as success, so the exit code is
  // 0.
  CliRun run = Run("cut " + sample_ + " -o " + out + " --copies 3 --pause", "c\ns\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Documents(Read(out)).size(), 2u);
  EXPECT_NE(run.err.find("Outputting repeat copy 2."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Outputting repeat copy 3."), std::string::npos) << run.err;

  // The Print to File queue with a name typed per page; Continuous after the first.
  run = Run("cut " + sample_ + " --queue 'Print to File' --copies 2 --pause",
            Out("one.cmd") + "\ni\n" + Out("two.cmd") + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first file must match the start of the job written with -o. An empty file would pass this
  // comparison, which is why the next line counts its documents.
  EXPECT_EQ(Read(Out("one.cmd")), Read(out).substr(0, Read(Out("one.cmd")).size()));
  EXPECT_EQ(Documents(Read(Out("one.cmd"))).size(), 1u);
  EXPECT_EQ(Read(Out("one.cmd")), Read(Out("two.cmd")));
}

// The input ending at a question is no answer: said, and the job is not taken for done.
TEST_F(CutCliTest, TheInputEndingAtAPromptIsReportedAndLeavesNoPartialJob) {
  // The input runs out at a different question in each case. With -o, c releases copy 2 and the
  // prompt for copy 3 finds no answer, so the file is removed although two copies had gone into
  // it. With the queue, the first file is complete and the question for the second name gets no
  // answer, so that second file must not appear.
  struct Case {
    std::string arguments;
    std::string input;
    std::string said;
    std::string notWritten;
  } const cases[] = {
      {" -o " + Out("ended.cmd") + " --copies 3 --pause", "c\n", "taken as Stop.",
       Out("ended.cmd")},
      {" --queue 'Print to File' --copies 2 --pause", Out("first.cmd") + "\nc\n",
       "taken as Cancel.", Out("second.cmd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = Run("cut " + sample_ + c.arguments, c.input);
    // A typed s exits with 0, but a missing answer exits with 4, so that a script can tell a
    // cut-off job from a chosen stop.
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.err.find("The input ended before an answer: " + c.said), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the job was not finished"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(c.notWritten));
  }
  // The page prompt's lines start with their words.
  const CliRun tiled =
      Run("cut " + sample_ + " -o " + Out("tiled.cmd") + " --media 200x297 --tile 1-last --pause",
          "c\n");
  // The match includes the space before each line break, so a change in the prompt's layout fails
  // as well.
  EXPECT_NE(tiled.err.find("Outputting page 2. \nTo stop output, select Stop. To continue output, "
                           "select Continue. \nFor continuous output"),
            std::string::npos)
      << tiled.err;
}

}  // namespace

namespace {

// The number after `label` in the estimate's text.
double Figure(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  // No length is negative, so -1 for a missing label fails the comparison with the expected
  // length.
  if (at == std::string::npos) return -1;
  // stod skips leading blanks and stops at the first character that is not part of the number, so
  // a unit after the figure does no harm.
  return std::stod(text.substr(at + label.size()));
}

TEST_F(CutCliTest, EstimatePrintsTheLengthsOfTheJobItWouldSendAndSendsNothing) {
  const std::string out = Out("sign.cmd");
  const std::string layout = " --matrix 2x1 --copies 2";
  ASSERT_EQ(Run("cut " + sample_ + " -o " + out + layout).exitCode, 0);
  double cut = 0;
  double travel = 0;
  // Both copies are read as one path, so the travel between the documents is part of the sum, as
  // it is in the estimate.
  const morvik::BladePath path = morvik::ReadBladePath(Read(out));
  ASSERT_TRUE(path.Ok()) << path.error;
  for (const morvik::BladeStroke& stroke : path.strokes) {
    // Starting at the second point, a stroke of one point or none adds nothing.
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
      // Points are in tenths of a millimetre, and the factor 0.1 turns the distance into
      // millimetres.
      const double d = std::hypot(stroke.points[i].x - stroke.points[i - 1].x,
                                  stroke.points[i].y - stroke.points[i - 1].y) *
                       0.1;
      (stroke.cut ? cut : travel) += d;
    }
  }
  // Every document ends with the footer's move back to the origin, where the next starts.
  const CliRun run = Run("cut " + sample_ + " --estimate" + layout);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Rounding to one decimal moves a figure by at most 0.05. The relative part leaves room for
  // floating-point sums that were added up in another order.
  EXPECT_NEAR(Figure(run.out, "cut length: "), cut, 0.05 + cut * 1e-9) << run.out;
  EXPECT_NEAR(Figure(run.out, "travel length: "), travel, 0.05 + travel * 1e-9) << run.out;
  EXPECT_NE(run.out.find("blade lifts: "), std::string::npos);
  EXPECT_NE(run.out.find("estimated time: "), std::string::npos);

  // An estimate sends nothing, so giving it an output file is a contradiction and is refused.
  EXPECT_EQ(Run("cut " + sample_ + " --estimate -o " + Out("x.cmd")).exitCode, 2);
  EXPECT_FALSE(fs::exists(Out("x.cmd")));
  EXPECT_EQ(Run("cut " + sample_).exitCode, 2);
}

}  // namespace

namespace {

// Keeps the cutting strokes in the order of the job and drops the travel, so that the cuts of two
// jobs can be matched from the end.
std::vector<morvik::BladeStroke> CutStrokes(const std::string& commands) {
  const morvik::BladePath path = morvik::ReadBladePath(commands);
  // A fatal assertion needs a function that returns void, so a parse error is recorded here and
  // the strokes read so far are still returned.
  EXPECT_TRUE(path.Ok()) << path.error;
  std::vector<morvik::BladeStroke> cuts;
  for (const morvik::BladeStroke& stroke : path.strokes) {
    if (stroke.cut) cuts.push_back(stroke);
  }
  return cuts;
}

TEST_F(CutCliTest, FromGroupCutsTheRestOfTheJobOnly) {
  const std::string layout = " --matrix 2x1 --copies 2";
  ASSERT_EQ(Run("cut " + sample_ + layout + " -o " + Out("all.cmd")).exitCode, 0);
  // Starting at the first group leaves nothing out, so the file must be identical, not just
  // similar.
  ASSERT_EQ(Run("cut " + sample_ + layout + " --from-group 1 -o " + Out("one.cmd")).exitCode, 0);
  EXPECT_EQ(Read(Out("one.cmd")), Read(Out("all.cmd")));

  // The last of the 10 groups in the second matrix copy of the second repeat copy: what is cut is
  // the end of the whole job's cuts.
  const CliRun run = Run("cut " + sample_ + layout +
                         " --from-group 10 --from-matrix 2 --from-copy 2 -o " + Out("end.cmd"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto all = CutStrokes(Read(Out("all.cmd")));
  const auto end = CutStrokes(Read(Out("end.cmd")));
  ASSERT_FALSE(end.empty());
  // The job runs through 10 groups, 2 matrix copies and 2 repeat copies, 40 group passes in all,
  // and one is left. If the matrix or repeat position were ignored, at least a full matrix copy, a
  // quarter of the job, would be cut as well.
  ASSERT_LT(end.size(), all.size() / 4);
  for (std::size_t i = 0; i < end.size(); ++i) {
    // Lines up the two ends: with 40 cuts in the whole job and 2 in the rest, index 0 is compared
    // with cut 38.
    EXPECT_EQ(end[i].points, all[all.size() - end.size() + i].points) << i;
  }
  // The estimate of the rest is smaller than the whole one's.
  const CliRun whole = Run("cut " + sample_ + layout + " --estimate");
  const CliRun rest = Run("cut " + sample_ + layout + " --from-group 4 --from-copy 2 --estimate");
  ASSERT_EQ(rest.exitCode, 0) << rest.err;
  // The first repeat copy is half of the job. Skipping it and three groups of the second must
  // leave less than half.
  EXPECT_LT(Figure(rest.out, "cut length: "), Figure(whole.out, "cut length: ") / 2);

  const CliRun bad = Run("cut " + sample_ + " --from-group 99 -o " + Out("bad.cmd"));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--from-group: The group to start at must lie from 1 to 10."),
            std::string::npos)
      << bad.err;
  EXPECT_FALSE(fs::exists(Out("bad.cmd")));
  // A starting copy is refused without a starting group, and also when it lies beyond the job's
  // copies, as copy 2 does in the job of one below.
  EXPECT_EQ(Run("cut " + sample_ + " --from-copy 2 -o " + Out("bad.cmd")).exitCode, 2);
  EXPECT_EQ(Run("cut " + sample_ + " --from-group 2 --from-copy 2 -o " + Out("bad.cmd")).exitCode,
            2);
}

}  // namespace

namespace {

TEST_F(CutCliTest, OvercutAndWeedingOptionsAddCutsAndAreCheckedAsTheDialogChecksThem) {
  ASSERT_EQ(Run("cut " + sample_ + " -o " + Out("plain.cmd")).exitCode, 0);
  ASSERT_EQ(Run("cut " + sample_ + " --overcut 0 --weed-lines 1000 -o " + Out("none.cmd")).exitCode,
            0);
  // Sums in the units of the command file. The results are compared with each other only, so they
  // are not converted.
  const auto length = [](const std::vector<morvik::BladeStroke>& cuts) {
    double total = 0;
    for (const morvik::BladeStroke& s : cuts) {
      for (std::size_t i = 1; i < s.points.size(); ++i) {
        total += std::hypot(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y);
      }
    }
    return total;
  };
  const auto plain = CutStrokes(Read(Out("plain.cmd")));
  // No overcut length and weed lines farther apart than the drawing is wide cut nothing more.
  EXPECT_EQ(CutStrokes(Read(Out("none.cmd"))).size(), plain.size());
  ASSERT_EQ(
      Run("cut " + sample_ + " --overcut 2 --weed-border 3 --weed-lines 20,1 -o " + Out("shop.cmd"))
          .exitCode,
      0);
  const auto shop = CutStrokes(Read(Out("shop.cmd")));
  EXPECT_GT(shop.size(), plain.size() + 4);
  // The added 4 * 10 is in tenths of a millimetre, so the new cuts must come to more than 4 mm and
  // cannot be mere empty strokes.
  EXPECT_GT(length(shop), length(plain) + 4 * 10);

  // One case has a valid first value and a second that is out of range, so both halves of the pair
  // are checked. Text that is no number gets the range message here too.
  for (const char* bad : {"--overcut 2.5", "--weed-border 0", "--weed-lines 4",
                          "--weed-lines 20,0.1", "--weed-lines x"}) {
    const CliRun run = Run("cut " + sample_ + " " + bad + " -o " + Out("bad.cmd"));
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_NE(run.err.find("Please input a value in the range"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(Out("bad.cmd")));
}

}  // namespace
