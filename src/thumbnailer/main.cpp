// morvik-thumbnailer: the picture of a DXF or CUT drawing as a PNG, for the desktop's file
// managers (the freedesktop thumbnailer convention). The same rendering as the thumbnail
// browser's grid: a drawing shows the same pixels in both at the same size.
//   morvik-thumbnailer [-s SIZE] INPUT OUTPUT.png
// Exits 0 with the PNG written, 1 when the drawing cannot be read or the PNG not written, 2 on
// a usage error. Writes nothing but OUTPUT, and OUTPUT only when the picture is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "browse/folder_listing.h"
#include "browser/thumbnail_render.h"
#include "model/load_control.h"

namespace {

// The largest size the convention asks for (its "xx-large").
constexpr int kMaxSize = 1024;
constexpr int kDefaultSize = 128;

int Usage() {
  std::fprintf(stderr,
               "usage: morvik-thumbnailer [-s SIZE] INPUT OUTPUT.png\n"
               "  SIZE: the picture's width and height in pixels, 1 to 1024 (128)\n");
  return 2;
}

// Writes every byte to `path`, which is created or truncated; a link there is not followed,
// so that the picture lands at that name and nowhere else.
bool WriteOutput(const char* path, const QByteArray& bytes) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "morvik-thumbnailer: cannot write \"%s\": %s\n", path,
                 std::strerror(errno));
    return false;
  }
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::fprintf(stderr, "morvik-thumbnailer: cannot write \"%s\": %s\n", path,
                   std::strerror(errno));
      ::close(fd);
      return false;
    }
    data += written;
    left -= written;
  }
  return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int size = kDefaultSize;
  const char* input = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-s" || arg == "--size") {
      if (i + 1 >= argc) return Usage();
      char* end = nullptr;
      errno = 0;
      const long value = std::strtol(argv[++i], &end, 10);
      if (errno != 0 || end == argv[i] || *end != '\0' || value < 1 || value > kMaxSize) {
        return Usage();
      }
      size = static_cast<int>(value);
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (input == nullptr) {
      input = argv[i];
    } else if (output == nullptr) {
      output = argv[i];
    } else {
      return Usage();
    }
  }
  if (input == nullptr || output == nullptr) return Usage();

  // File managers pass a path (%i) or a file: URI (%u).
  std::string path = input;
  const QUrl url(QString::fromLocal8Bit(input));
  if (url.isLocalFile()) path = url.toLocalFile().toLocal8Bit().toStdString();
  const morvik::ThumbnailKind kind = morvik::ThumbnailKindOf(path);
  struct stat info {};
  if (kind == morvik::ThumbnailKind::None || ::stat(path.c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "morvik-thumbnailer: \"%s\" is no DXF or CUT file\n", path.c_str());
    return 1;
  }

  morvik::LoadControl control;
  const std::optional<QImage> picture =
      morvik::gui::RenderThumbnail(kind, path, size, size, control);
  if (!picture) {
    std::fprintf(stderr, "morvik-thumbnailer: cannot read \"%s\" as a drawing\n", path.c_str());
    return 1;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(*picture)) {
    std::fprintf(stderr, "morvik-thumbnailer: %s\n",
                 writer.errorString().toLocal8Bit().constData());
    return 1;
  }
  return WriteOutput(output, bytes) ? 0 : 1;
}
