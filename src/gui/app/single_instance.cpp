// The single-instance guard.
#include "app/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <memory>

namespace morvik::gui {

namespace {

// A folder is private when it is a real folder of this user that nobody else may enter or
// write: anyone else could otherwise answer in our name or keep us from starting.
bool IsPrivateFolder(const QString& folder) {
  struct stat info {};
  const QByteArray path = QFile::encodeName(folder);
  if (lstat(path.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// How many folder names DefaultFolder tries before it gives up on the guard.
constexpr int kFolderCandidates = 32;

// A message of a later start: this word, then the absolute path of each file, each ended by
// a NUL byte (the one byte no path holds).
constexpr char kActivate[] = "activate";

// How long a later start may take to say what it has to say.
constexpr int kReceiveMs = 5000;

}  // namespace

QString SingleInstance::DefaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && IsPrivateFolder(runtime)) {
    return runtime;
  }
  // The temporary folder is everybody's: anyone may make these names first. A folder that
  // is not ours alone is never used (whoever made it could take or block the socket); the
  // names are tried in order, so every start of this user finds the same one.
  const QString base = QDir::tempPath() + QStringLiteral("/morvik-%1").arg(getuid());
  for (int n = 0; n < kFolderCandidates; ++n) {
    const QString folder = n == 0 ? base : base + QStringLiteral("-%1").arg(n);
    mkdir(QFile::encodeName(folder).constData(), 0700);
    if (IsPrivateFolder(folder)) return folder;
  }
  return base;  // not private: ClaimInstance runs without the guard
}

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
  socketPath_ = (folder.isEmpty() ? DefaultFolder() : folder) + QLatin1Char('/') + name;
}

SingleInstance::~SingleInstance() = default;

QStringList SingleInstance::FilesOfMessage(const QByteArray& message) {
  const QList<QByteArray> parts = message.split('\0');
  QStringList files;
  if (parts.isEmpty() || parts.first() != kActivate) return files;
  // The last part ends with no NUL: a message cut short, never a whole name.
  for (qsizetype i = 1; i + 1 < parts.size() && files.size() < kMaxFiles; ++i) {
    const QString path = QFile::decodeName(parts[i]);
    // Only names of drawings to open: an existing regular file, named in full.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile()) continue;
    const QString absolute = info.absoluteFilePath();
    if (!files.contains(absolute)) files << absolute;
  }
  return files;
}

void SingleInstance::Receive(QLocalSocket* peer) {
  // What the peer sends is gathered up to the limit and used once it hangs up; a peer that
  // says too much, or takes too long, is cut off and its message dropped.
  struct Message {
    QByteArray bytes;
    bool dropped = false;
    bool done = false;
  };
  auto message = std::make_shared<Message>();
  auto take = [peer, message] {
    if (message->dropped) return;
    message->bytes += peer->read(kMaxMessageBytes + 1 - message->bytes.size());
    if (message->bytes.size() > kMaxMessageBytes) {
      message->dropped = true;
      message->bytes.clear();
      peer->abort();
    }
  };
  auto finish = [this, peer, message, take] {
    if (message->done) return;
    message->done = true;
    take();
    peer->deleteLater();
    // Whatever the peer said, it may only bring the window forward and open drawings.
    emit activationRequested();
    const QStringList files = message->dropped ? QStringList() : FilesOfMessage(message->bytes);
    if (!files.isEmpty()) emit openRequested(files);
  };
  connect(peer, &QLocalSocket::readyRead, peer, take);
  connect(peer, &QLocalSocket::disconnected, this, finish);
  auto* timer = new QTimer(peer);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, peer, [peer, message] {
    message->dropped = true;
    message->bytes.clear();
    peer->abort();
  });
  timer->start(kReceiveMs);
  // A peer that was gone before we looked has its message read now.
  if (peer->state() == QLocalSocket::UnconnectedState) finish();
}

SingleInstance::Claim SingleInstance::ClaimInstance(const QStringList& files) {
  const QString folder = QFileInfo(socketPath_).absolutePath();
  if (!IsPrivateFolder(folder)) return Claim::Unsure;

  // Two starts at the same moment take turns here, so exactly one of them listens.
  QLockFile lock(socketPath_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000)) return Claim::Unsure;

  {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(1000)) {
      QByteArray message(kActivate, sizeof kActivate);  // the word and its NUL
      for (const QString& file : files) {
        message += QFile::encodeName(QFileInfo(file).absoluteFilePath());
        message += '\0';
      }
      socket.write(message);
      while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
      }
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
      return Claim::Second;
    }
  }

  // Nobody answers: a socket left by an instance that crashed goes.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath_)) {
    server_.reset();
    return Claim::Unsure;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    // Only this user can reach the socket.
    while (QLocalSocket* peer = server_->nextPendingConnection()) Receive(peer);
  });
  return Claim::First;
}

}  // namespace morvik::gui
