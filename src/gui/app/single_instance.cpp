// The single-instance guard.
#include "app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

QString SingleInstance::DefaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && IsPrivateFolder(runtime)) {
    return runtime;
  }
  const QString folder = QDir::tempPath() + QStringLiteral("/morvik-%1").arg(getuid());
  mkdir(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
  socketPath_ = (folder.isEmpty() ? DefaultFolder() : folder) + QLatin1Char('/') + name;
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::ClaimInstance() {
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
      socket.write("activate\n");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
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
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      // Only this user can reach the socket; whatever the peer says, it may only bring the
      // window forward.
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      peer->disconnectFromServer();
      emit activationRequested();
    }
  });
  return Claim::First;
}

}  // namespace morvik::gui
