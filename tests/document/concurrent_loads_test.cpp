// Two loads at once, each its own task: a drawing window's on this thread, which pumps events,
// and a thumbnail's on a worker thread, which has no pump. Cancelling one leaves the other.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "document_fixture.h"
#include "files/dxf_reader.h"
#include "model/load_control.h"

namespace morvik::test {
namespace {

constexpr int kLines = 20'000;

std::string LargeDxf(double offset) {
  DxfText dxf;
  dxf.Section("ENTITIES");
  for (int i = 0; i < kLines; ++i) dxf.Line(offset + i, 0, offset + i, 1);
  dxf.EndSection().Eof();
  return dxf.Text();
}

// The thumbnail's progress: tells when its load has begun, then holds it until the window's
// load has done what the case wants, so that both loads are surely running at once.
class HeldStart final : public Progress {
 public:
  void Begin(const std::string&, int, std::int64_t) override {
    begun.set_value();
    release.get_future().wait();
  }
  void Step() override {}
  void SetPosition(std::int64_t) override {}
  void End() override {}
  std::promise<void> begun;
  std::promise<void> release;
};

// The window's pump: on its first call, once the thumbnail's load runs, does the case's cancel
// and lets the thumbnail go on. Notes every thread that called it.
class WindowPump final : public EventPump {
 public:
  void Pump() override {
    threads.push_back(std::this_thread::get_id());
    if (threads.size() != 1) return;
    thumbnailBegun.wait();
    toCancel->Cancel();
    release->set_value();
  }
  std::vector<std::thread::id> threads;
  std::shared_future<void> thumbnailBegun;
  LoadControl* toCancel = nullptr;
  std::promise<void>* release = nullptr;
};

TEST_F(DocumentTest, TwoLoadsAtOnceAreCancelledSeparately) {
  const std::string windowFile = Write("window.dxf", LargeDxf(0));
  const std::string thumbnailFile = Write("thumbnail.dxf", LargeDxf(0.5));
  for (const bool cancelWindow : {true, false}) {
    SCOPED_TRACE(cancelWindow ? "the window's load cancelled" : "the thumbnail's load cancelled");
    WindowPump pump;
    DrawingDocument& window = Fresh(&pump);
    prompts.messages.clear();

    HeldStart thumbnailProgress;
    LoadControl thumbnail(thumbnailProgress);  // no pump: it runs on a worker thread
    LayerList thumbnailLayers;
    CutObjectList thumbnailObjects;
    pump.thumbnailBegun = thumbnailProgress.begun.get_future().share();
    pump.toCancel = cancelWindow ? &window.Control() : &thumbnail;
    pump.release = &thumbnailProgress.release;
    std::future<FileResult> worker = std::async(std::launch::async, [&] {
      return LoadDxf(thumbnailFile, thumbnailLayers, thumbnailObjects, thumbnail);
    });

    const bool opened = window.Open(windowFile);
    const FileResult thumbnailResult = worker.get();

    ASSERT_FALSE(pump.threads.empty());
    for (const std::thread::id id : pump.threads) EXPECT_EQ(id, std::this_thread::get_id());
    if (cancelWindow) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File loading aborted."});
      EXPECT_EQ(window.Objects().Count(), 0u);
      EXPECT_EQ(thumbnailResult, FileResult::Ok);
      EXPECT_EQ(thumbnailObjects.Count(), static_cast<std::size_t>(kLines));
      EXPECT_FALSE(thumbnail.Cancelled());
    } else {
      EXPECT_TRUE(opened);
      EXPECT_EQ(window.Objects().Count(), static_cast<std::size_t>(kLines));
      EXPECT_FALSE(window.Control().Cancelled());
      EXPECT_EQ(thumbnailResult, FileResult::Cancelled);
    }
  }
}

}  // namespace
}  // namespace morvik::test
