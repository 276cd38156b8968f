// Operator messages of the load and save result codes.
#include "files/file_result.h"

namespace morvik {

// Maps each result code to a string literal, so the returned view stays valid for the whole run.
std::string_view FileResultMessage(FileResult result) {
  switch (result) {
    case FileResult::Ok: return "";
    case FileResult::OutOfMemory: return "Insufficient working memory or disk space.";
    case FileResult::FileNotFound: return "The file cannot be found.";
    case FileResult::FileError: return "A file cannot be loaded.";
    case FileResult::InvalidContents: return "There is an error in the file contents.";
    case FileResult::NoValidData: return "No valid data.";
    case FileResult::Cancelled: return "File loading aborted.";
    case FileResult::CannotCreate: return "A file cannot be created.";
    case FileResult::CannotWrite: return "Cannot write to file";
  }
  // Reached only by a value that no enumerator has, such as 9 cast to FileResult; leaving out a
  // default case lets compilers warn about a new code without a message.
  return "There is an error in the file contents.";
}

}  // namespace morvik
