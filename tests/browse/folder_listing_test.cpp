// What the browser lists: drawings by their extension, sub-folders in a file manager's order,
// and folders it cannot read.
#include "browse/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Gives a test a directory of its own and removes it when the object goes out of scope, also after
// an ASSERT that returns early. Keep one object per directory and do not copy it: each copy would
// remove the same folder.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/morvik-listing-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The rights come back first: remove_all could not list a folder whose read permission a test
    // took away. The error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  // Every file gets the same text whatever its extension. The temporary stream closes at the end
  // of its statement, so the text is written before the path is returned.
  std::string File(const std::string& name) const {
    std::ofstream(path_ + "/" + name) << "0\nEOF\n";
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

TEST(FolderListing, TheExtensionDecidesInAnyCase) {
  // Only what follows the last dot of the last path component counts: x.y.cut is Cut, a.dxf.bak is
  // None and folder.cut/a.txt is judged by txt. The name .dxf still counts, although
  // std::filesystem's extension() is empty for it.
  const struct {
    const char* name;
    ThumbnailKind kind;
  } cases[] = {
      {"a.dxf", ThumbnailKind::Dxf},
      {"SIGN.DXF", ThumbnailKind::Dxf},
      {"b.Cut", ThumbnailKind::Cut},
      {"x.y.cut", ThumbnailKind::Cut},
      {".dxf", ThumbnailKind::Dxf},
      {"a.dxf.bak", ThumbnailKind::None},
      {"a.svg", ThumbnailKind::None},
      {"dxf", ThumbnailKind::None},
      {"a.", ThumbnailKind::None},
      {"folder.cut/a.txt", ThumbnailKind::None},
      {"folder.txt/a.CUT", ThumbnailKind::Cut},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbnailKindOf(c.name), c.kind) << c.name;
}

TEST(FolderListing, DrawingsOnlyNeverFoldersNorWhatCannotBeRead) {
  TempFolder folder;
  folder.File("a.dxf");
  folder.File("b.Cut");
  folder.File("c.dxf.bak");
  folder.File("notes.txt");
  fs::create_directory(folder.path() + "/folder.dxf");
  // A link to a regular file is listed under the link's own name. The next two lead nowhere, one
  // to a missing target and one to itself, and must drop out without making the folder unreadable.
  fs::create_symlink(folder.path() + "/a.dxf", folder.path() + "/link.DXF");
  fs::create_symlink(folder.path() + "/gone.dxf", folder.path() + "/dangling.dxf");
  fs::create_symlink(folder.path() + "/loop.cut", folder.path() + "/loop.cut");
  LoadControl control;
  const DrawingListing listing = ListDrawings(folder.path(), control);
  EXPECT_TRUE(listing.readable);
  EXPECT_FALSE(listing.cancelled);
  std::vector<std::string> names;
  for (const DrawingEntry& entry : listing.drawings) {
    EXPECT_EQ(fs::path(entry.path).parent_path(), fs::path(folder.path()));
    names.push_back(fs::path(entry.path).filename().string());
    EXPECT_EQ(entry.kind, ThumbnailKindOf(names.back()));
  }
  // By name as a file manager shows them, whatever order the file system keeps.
  EXPECT_EQ(names, (std::vector<std::string>{"a.dxf", "b.Cut", "link.DXF"}));
  EXPECT_EQ(ListDrawings(folder.path() + "/", control).drawings.front().path,
            folder.path() + "/a.dxf");
}

TEST(FolderListing, MissingUnreadableAndCancelled) {
  TempFolder folder;
  const std::string file = folder.File("a.dxf");
  LoadControl control;
  EXPECT_FALSE(ListDrawings(folder.path() + "/none", control).readable);
  EXPECT_FALSE(ListDrawings(file, control).readable);
  EXPECT_FALSE(ListDrawings("", control).readable);
  EXPECT_TRUE(ListSubfolders(folder.path() + "/none").empty());

  // This comes last because the calls above share the control and expect no cancel.
  control.Cancel();
  const DrawingListing stopped = ListDrawings(folder.path(), control);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_TRUE(stopped.drawings.empty());
}

TEST(FolderListing, AFolderWithoutReadPermissionListsNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  TempFolder folder;
  folder.File("a.dxf");
  fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::owner_exec);
  LoadControl fresh;
  EXPECT_FALSE(ListDrawings(folder.path(), fresh).readable);
  EXPECT_TRUE(ListSubfolders(folder.path()).empty());
}

TEST(FolderListing, SubfoldersInAFileManagersOrderWithoutHiddenOnes) {
  TempFolder folder;
  for (const char* name : {"Sign 10", "sign 9", "Banner", "apple", ".cache", "z2", "Z10"}) {
    fs::create_directory(folder.path() + "/" + name);
  }
  folder.File("a file.dxf");
  fs::create_symlink(folder.path() + "/Banner", folder.path() + "/banner link");
  fs::create_symlink(folder.path() + "/self", folder.path() + "/self");
  EXPECT_EQ(ListSubfolders(folder.path()),
            (std::vector<std::string>{"apple", "Banner", "banner link", "sign 9", "Sign 10", "z2",
                                      "Z10"}));
}

TEST(FolderListing, FileManagerOrder) {
  const struct {
    const char* a;
    const char* b;
  } ordered[] = {
      {"Sign 9", "Sign 10"}, {"apple", "Banana"}, {"a", "a1"}, {"file01", "file1"},
      {"x2y", "x10"},        {"B", "b"},          {"", "a"},
  };
  // Digit runs compare as numbers, so x2y comes before x10 because 2 < 10. Leading zeros and case
  // only break ties: file01 before file1, B before b.
  for (const auto& c : ordered) {
    EXPECT_TRUE(FileManagerLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(FileManagerLess(c.b, c.a)) << c.b << " !< " << c.a;
  }
  EXPECT_FALSE(FileManagerLess("same", "same"));
}

}  // namespace
}  // namespace morvik
