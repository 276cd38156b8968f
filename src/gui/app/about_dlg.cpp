// The About box.
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/toolbar_icons.h"

namespace morvik::gui {

// Supplies the version line and builds a small fixed dialog around it: the icon on the left, the
// bold version and the notice beside it, and an OK button that accepts the dialog.
QString CAboutDlg::VersionText() { return tr("Morvik Version 2.12"); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("About Morvik"));
  setProperty("controlId", 106);
  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationPixmap(64));
  auto* version = new QLabel(VersionText(), this);
  version->setObjectName(QStringLiteral("version"));
  QFont bold = version->font();
  bold.setBold(true);
  version->setFont(bold);
  auto* notice = new QLabel(tr("Cutting plotter front end for DXF and CUT drawings.\n"
                               "Copyright (C) Korvanta. All rights reserved."),
                            this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(version);
  texts->addWidget(notice);
  // The stretch takes up spare height below the notice, so both texts stay level with the
  // top-aligned icon.
  texts->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addSpacing(12);
  row->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // The dialog always takes the layout's size hint, so a longer translation widens it and the user
  // cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace morvik::gui
