// A drawing view's surroundings for tests: a plain ViewHost recording what the view showed,
// and a document on the real sort driver opened from a file.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../document/scripted_prompts.h"
#include "../../platform/memory_profile.h"
#include "app/view_host.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "model/progress.h"
#include "output/print_queue_port.h"
#include "prefs/preferences.h"
#include "views/quorvel_view.h"

namespace morvik::test {

class TestViewHost final : public gui::ViewHost {
 public:
  Preferences& preferences() override { return preferencesValue; }
  ProfileStore& profile() override { return profileValue; }
  OperatorPrompts& prompts() override { return promptsValue; }
  Progress& progress() override { return progressValue; }
  void ShowSortMode(const QString& name) override { sortMode = name; }
  void ShowCoordinates(const QString& text) override { coordinates = text; }
  void ShowZoom(const QString& text) override { zoomText = text; }
  void ShowStatusMessage(const QString& text) override { statusMessage = text; }
  bool IsViewMinimised() const override { return minimised; }
  // The queues a test gives the Output command; none when it gave nothing.
  std::unique_ptr<PrintQueuePort> OpenPrintQueues() override {
    return queueFactory ? queueFactory() : nullptr;
  }
  void ShowHelpPage(const QString& page) override { helpPages.push_back(page); }
  void OpenPreview(gui::CQUORVELView& view, int mode) override {
    if (previewOpener) previewOpener(view, mode);
  }

  Preferences preferencesValue;
  MemoryProfile profileValue;
  ScriptedPrompts promptsValue;
  NullProgress progressValue;
  QString sortMode;
  QString coordinates;
  QString zoomText;
  QString statusMessage;
  bool minimised = false;
  std::function<std::unique_ptr<PrintQueuePort>()> queueFactory;
  std::vector<QString> helpPages;
  std::function<void(gui::CQUORVELView&, int)> previewOpener;
};

// One open drawing with its view, shown at a known viewport size (the view has no frame, so
// the viewport is the whole widget while no scroll bar shows).
struct ViewFixture {
  TestViewHost host;
  DriverDocumentSorter sorter{[this] { return host.preferencesValue.StepMicrometres(); }};
  DrawingDocument document{host.preferencesValue, host.promptsValue, host.progressValue, sorter};
  std::unique_ptr<gui::CQUORVELView> view;

  // False when the drawing did not open (the prompts say why).
  bool Open(const std::string& path, int width = 400, int height = 400) {
    if (!document.Open(path)) return false;
    view = std::make_unique<gui::CQUORVELView>(document, host);
    view->resize(width, height);
    view->show();
    return true;
  }
};

}  // namespace morvik::test
