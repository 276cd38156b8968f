// "Print to File": documents written to files, whole or not at all, and the calling order
// every Morvik print handle keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_queue_port.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Sends documents through the "Print to File" handle and then checks the disk: a target must hold
// either its old content or the whole new document, with nothing else left in the folder. The
// fixture gives each test an empty folder and one open handle, and a test reuses that handle for
// its documents, so a refused or aborted one must not spoil the next. WriteDocument makes the
// calls in their required order: document, page, writes, end of page, end of document. ReadAll
// gives an empty string for a file it cannot open, so absence is checked through the folder's
// contents or fs::exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("morvik_file_queue_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    handle_ = port_.Open(FileQueuePort::kQueueName);
    // A failure here keeps the test body from running, so the tests use handle_ without checking
    // it again.
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    // The handle goes first: destroying it discards a document that is still open, and that should
    // happen while the folder exists.
    handle_.reset();
    fs::remove_all(folder_);
  }
  // Everything in the folder: no leftover partial files.
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    // Lists one level only, subfolders, links and pipes included. A partial file next to its
    // target would appear here under whatever name it had.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Stops at the first failing step without aborting, so LastError() still tells the reason.
  bool WriteDocument(const fs::path& path, const std::string& bytes) {
    if (!handle_->StartDocument("Morvik - sign (Page 1)", path.string(), "RAW")) return false;
    if (!handle_->StartPage()) return false;
    // In pieces, as the job writes one command text at a time.
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
      if (handle_->Write(bytes.data() + at, std::min<std::size_t>(7, bytes.size() - at)) == 0) {
        return false;
      }
    }
    return handle_->EndPage() && handle_->EndDocument();
  }

  // Declared before handle_ and therefore destroyed after it, so the port outlives the handle it
  // opened.
  FileQueuePort port_;
  std::unique_ptr<PrintHandle> handle_;
  fs::path folder_;
};

TEST_F(FileQueueTest, IsOneQueueOnPortFileWithAPlotterDriver) {
  EXPECT_EQ(port_.ListQueues(), std::vector<std::string>{"Print to File"});
  const auto info = port_.Information("Print to File");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, (QueueInfo{"Print to File", "FILE:", "KORVANTA File Output"}));
  EXPECT_TRUE(IsPlotterDriver(info->driver));
  // Queue names are compared with regard to case.
  EXPECT_FALSE(port_.Information("print to file").has_value());
  EXPECT_EQ(port_.Open("Cutter"), nullptr);
}

TEST_F(FileQueueTest, WritesExactlyTheBytesOfEachDocument) {
  std::string everyByte;
  // Includes NUL, so a write that went by string length instead of the given count would lose
  // data. The 256 bytes go out as 36 pieces of 7 and one of 4.
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string commands = "IN;PU0,0;PD100,0,100,100;PU;\r\n\x1a";
  ASSERT_TRUE(WriteDocument(folder_ / "page1.plt", everyByte)) << handle_->LastError();
  ASSERT_TRUE(WriteDocument(folder_ / "page2.plt", commands)) << handle_->LastError();
  EXPECT_EQ(ReadAll(folder_ / "page1.plt"), everyByte);
  EXPECT_EQ(ReadAll(folder_ / "page2.plt"), commands);
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"page1.plt", "page2.plt"}));
}

TEST_F(FileQueueTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  const fs::path target = folder_ / "out.plt";
  // Longer than the new content on purpose: overwriting without truncating would leave its tail
  // behind "new".
  std::ofstream(target) << "an older and much longer command file";
  // chmod is not subject to the umask, so the file has exactly 0640 beforehand. A file newly
  // created in its place would not get that mode by itself.
  chmod(target.c_str(), 0640);
  ASSERT_TRUE(WriteDocument(target, "new")) << handle_->LastError();
  EXPECT_EQ(ReadAll(target), "new");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileQueueTest, WritesThroughALinkToTheFileItPointsTo) {
  const fs::path real = folder_ / "real.plt";
  std::ofstream(real) << "old";
  fs::create_symlink(real, folder_ / "link.plt");
  ASSERT_TRUE(WriteDocument(folder_ / "link.plt", "new")) << handle_->LastError();
  // Renaming a finished file over the link's name would replace the link and leave real.plt old.
  // This check and the next catch both halves of that.
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.plt"));
  EXPECT_EQ(ReadAll(real), "new");
}

TEST_F(FileQueueTest, AFileThatCannotBeCreatedFailsStartDocument) {
  const fs::path existingFolder = folder_ / "a folder";
  fs::create_directories(existingFolder);
  const fs::path fifo = folder_ / "fifo.plt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Refused by its bits, so also for root, who could write it anyway.
  const fs::path readOnly = folder_ / "read-only.plt";
  std::ofstream(readOnly) << "keep me";
  chmod(readOnly.c_str(), 0444);
  const fs::path cases[] = {
      folder_ / "missing" / "out.plt",  // no such folder
      existingFolder,                   // a folder, not a file
      "/dev/null",                      // a device belongs in a direct port
      fifo,                             // would block the job
      readOnly,
      "",  // no name at all
  };
  // One handle goes through all the cases, so a refused start must also leave it ready for the
  // next StartDocument.
  for (const fs::path& path : cases) {
    EXPECT_FALSE(handle_->StartDocument("doc", path.string(), "RAW")) << path;
    EXPECT_FALSE(handle_->LastError().empty()) << path;
    EXPECT_EQ(handle_->Write("x", 1), 0) << path;  // no document was started
  }
  // The folder "missing" must not have been created either, and no attempt may leave a partial
  // file.
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"a folder", "fifo.plt", "read-only.plt"}));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(ReadAll(readOnly), "keep me");
}

TEST_F(FileQueueTest, AnUnwritableFolderOrFileFailsStartDocument) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const fs::path locked = folder_ / "locked";
  fs::create_directories(locked);
  // Reading and entering stay allowed but writing does not, so no file can be created inside.
  chmod(locked.c_str(), 0500);
  EXPECT_FALSE(handle_->StartDocument("doc", (locked / "out.plt").string(), "RAW"));
  const fs::path readOnly = folder_ / "read-only.plt";
  std::ofstream(readOnly) << "keep me";
  chmod(readOnly.c_str(), 0444);
  EXPECT_FALSE(handle_->StartDocument("doc", readOnly.string(), "RAW"));
  EXPECT_EQ(ReadAll(readOnly), "keep me");
  // Entries can be removed from a folder only with write permission on it, so it is given back
  // before TearDown deletes the tree.
  chmod(locked.c_str(), 0700);
}

TEST_F(FileQueueTest, AbortLeavesNoPartialFileAndTheOldOneIntact) {
  const fs::path target = folder_ / "out.plt";
  std::ofstream(target) << "the last complete job";
  ASSERT_TRUE(handle_->StartDocument("doc", target.string(), "RAW"));
  ASSERT_TRUE(handle_->StartPage());
  // The write succeeds although the document is not finished, yet the target must keep its old
  // text until then.
  ASSERT_NE(handle_->Write("half a job", 10), 0);
  handle_->Abort();
  EXPECT_EQ(ReadAll(target), "the last complete job");
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.plt"});

  const fs::path fresh = folder_ / "fresh.plt";
  // Starting again on the same handle shows that Abort ends the document but leaves the handle
  // open.
  ASSERT_TRUE(handle_->StartDocument("doc", fresh.string(), "RAW"));
  ASSERT_NE(handle_->Write("half", 4), 0);
  handle_->Close();  // closing with a document open discards it too
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.plt"});
}

TEST_F(FileQueueTest, DestroyingAnOpenHandleDiscardsItsDocument) {
  ASSERT_TRUE(handle_->StartDocument("doc", (folder_ / "gone.plt").string(), "RAW"));
  ASSERT_NE(handle_->Write("data", 4), 0);
  // Neither Abort nor Close comes first, so the destructor itself has to discard the document.
  handle_.reset();
  EXPECT_TRUE(FolderContents().empty());
}

TEST_F(FileQueueTest, ADocumentWithoutAnOutputFileFails) {
  // No name at all is a different case from the empty name among the refused paths above, and it
  // has a fixed message.
  EXPECT_FALSE(handle_->StartDocument("doc", std::nullopt, "RAW"));
  EXPECT_EQ(handle_->LastError(), "Print to File needs the name of an output file");
}

TEST_F(FileQueueTest, KeepsTheCallingOrder) {
  const std::string file = (folder_ / "order.plt").string();
  // Nothing before a document.
  EXPECT_FALSE(handle_->StartPage());
  EXPECT_EQ(handle_->Write("x", 1), 0);
  EXPECT_FALSE(handle_->EndPage());
  EXPECT_FALSE(handle_->EndDocument());
  // Only raw data.
  EXPECT_FALSE(handle_->StartDocument("doc", file, "EMF"));
  EXPECT_EQ(handle_->LastError(), "Only RAW data can be sent, not \"EMF\"");
  // One document at a time, one page at a time.
  ASSERT_TRUE(handle_->StartDocument("doc", file, "raw"));
  // The refused second start names the same file and must not disturb the open document, which
  // goes on to deliver "ok" below.
  EXPECT_FALSE(handle_->StartDocument("doc", file, "RAW"));
  EXPECT_FALSE(handle_->EndPage());
  ASSERT_TRUE(handle_->StartPage());
  EXPECT_FALSE(handle_->StartPage());
  EXPECT_NE(handle_->Write("ok", 2), 0);
  EXPECT_TRUE(handle_->EndPage());
  EXPECT_TRUE(handle_->EndDocument());
  EXPECT_EQ(ReadAll(file), "ok");
  // Closed is closed.
  handle_->Close();
  // Closing a second time has no effect.
  handle_->Close();
  // Unlike Abort, Close is final: the handle takes no further document.
  EXPECT_FALSE(handle_->StartDocument("doc", file, "RAW"));
  EXPECT_EQ(handle_->Write("x", 1), 0);
}

}  // namespace
}  // namespace morvik
