// One running Morvik per user: the first start listens on a local socket named after the
// executable, in a folder only the user can enter; a later start finds it, hands it the names
// of the files it was given, asks it to come to the front and ends.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace morvik::gui {

class SingleInstance final : public QObject {
  Q_OBJECT

 public:
  // `folder` empty: $XDG_RUNTIME_DIR, else a folder of this user under the temporary folder.
  SingleInstance(const QString& name, const QString& folder = {});
  ~SingleInstance() override;

  enum class Claim {
    First,   // listening now; later starts will be reported
    Second,  // another instance runs and was asked to come forward
    Unsure,  // no private folder or socket: running alone without the guard
  };
  // `files` go to the instance that runs already, as absolute paths.
  Claim ClaimInstance(const QStringList& files = {});
  QString socketPath() const { return socketPath_; }

  // The folder of the sockets when none is given, created for this user only. A folder of
  // that name that is not this user's alone (another user may have made it first) is passed
  // over for the next of a few numbered ones, so that every start of this user settles on the
  // same folder.
  static QString DefaultFolder();

  // What one later start may send at most: more is not read.
  static constexpr qint64 kMaxMessageBytes = 1 << 20;
  static constexpr int kMaxFiles = 256;

  // The files a message names: the absolute paths of existing regular files among its names,
  // each once, at most kMaxFiles; nothing when it is not a message of a later start.
  static QStringList FilesOfMessage(const QByteArray& message);

 signals:
  void activationRequested();
  // Files a later start was given, to be opened here; after activationRequested.
  void openRequested(const QStringList& files);

 private:
  void Receive(QLocalSocket* peer);
  QString socketPath_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace morvik::gui
