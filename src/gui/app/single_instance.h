// One running Morvik per user: the first start listens on a local socket named after the
// executable, in a folder only the user can enter; a later start finds it, asks it to come to
// the front and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

namespace morvik::gui {

class SingleInstance final : public QObject {
  Q_OBJECT

 public:
  // `folder` empty: $XDG_RUNTIME_DIR, else a folder of this user under the temporary folder.
  SingleInstance(const QString& name, const QString& folder = {});
  ~SingleInstance() override;

  enum class Claim {
    First,    // listening now; later starts will be reported
    Second,   // another instance runs and was asked to come forward
    Unsure,   // no private folder or socket: running alone without the guard
  };
  Claim ClaimInstance();
  QString socketPath() const { return socketPath_; }

  // The folder of the sockets when none is given, created for this user only.
  static QString DefaultFolder();

 signals:
  void activationRequested();

 private:
  QString socketPath_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace morvik::gui
