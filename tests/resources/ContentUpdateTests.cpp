/*
 * Drives the content update flow from the start-up check to the next scene, with a loopback HTTP
 * server, a temporary folder and an engine on a virtual clock. A test publishes a remote catalog,
 * lets the check store its findings in the static list of catalogs to update, then places the
 * update screen, whose pass reads that list. Nothing advances by itself: Pump ticks transfers,
 * catalog and engine until a condition holds. Stage events, analytics steps and the state of the
 * marker file are recorded on the way and compared as whole sequences. Catalog, services and
 * runtime properties are process-wide, so setup and teardown must reset them.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/ContentUpdate.h"
#include "resources/ContentUpdateUI.h"
#include "resources/LoadUIUpdatePrefab.h"
#include "resources/UIUpdateMessage.h"
#include "resources/UpdateComponents.h"
#include "platform/gui/Registration.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace res {
namespace {

namespace fs = std::filesystem;
using platform::content::Catalog;
using platform::engine::GameObject;
using platform::gui::Button;
using platform::gui::Slider;
using platform::gui::Text;
using test::HttpFileServer;

// Computes zlib's CRC-32 starting from 0; Publish writes the value into the catalog entry as a
// decimal number.
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* child = GameObject::Create(name);
  child->SetParent(parent);
  return child;
}

// The message box hierarchy the update scenes carry.
UIUpdateMessage* MakeMessageBox(GameObject* parent) {
  // The object names are part of the contract: the tests reach the texts and buttons through paths
  // such as "Tips/Button/btnOK", so renaming or regrouping a node breaks them.
  GameObject* box = Child(parent, "UIUpdateMessage");
  GameObject* tips = Child(box, "Tips");
  Child(tips, "txtTitle")->AddComponent<Text>();
  Child(Child(tips, "Item"), "txtContent")->AddComponent<Text>();
  GameObject* buttons = Child(tips, "Button");
  Child(buttons, "btnCanel")->AddComponent<Button>();
  Child(buttons, "btnOK")->AddComponent<Button>();
  // The box starts inactive because the tests read activeSelf as "a prompt is showing".
  box->SetActive(false);
  return box->AddComponent<UIUpdateMessage>();
}

// The path must lead to an existing object with a Text on it; the result of Find is used directly.
Text* TextAt(GameObject* root, const std::string& path) {
  return root->transform().Find(path)->gameObject()->GetComponent<Text>();
}
Button* ButtonAt(GameObject* root, const std::string& path) {
  return root->transform().Find(path)->gameObject()->GetComponent<Button>();
}

// A built-in catalog naming the loopback site's remote, an engine on a
// virtual clock, and the analytics steps and stage events as they come.
class UpdateFlowTest : public ::testing::Test {
 protected:
  // Also called by hand between table rows, so it has to bring every recorder and static back to
  // its starting state rather than count on a freshly constructed fixture.
  void SetUp() override {
    app::test::WriteText(folder.path() / "builtin/catalog.json",
                         R"({"remote": {"catalog": "{LoadUIUpdatePrefab.CatalogUrl}", "files": "{LoadUIUpdatePrefab.ResUrl}"},
                             "assets": [{"address": "Assets/Lua/Main.lua", "labels": ["lua"]},
                                        {"address": "Scenes/Next.scene", "file": "Next.scene"}]})");
    app::test::WriteText(folder.path() / "builtin/Assets/Lua/Main.lua", "print('built in')\n");
    app::test::WriteText(folder.path() / "builtin/Next.scene", R"({"objects": [{"name": "NextSceneRoot"}]})");
    fs::create_directories(persistent());
    // The paths are in place before the catalog opens and before components are made; persistent()
    // is where the tests later look for the two cache folders.
    platform::engine::Application::SetPaths({folder.path().string(), persistent().string(), "", ""});
    Catalog::Instance().Open(folder.path() / "builtin");
    // Registers the properties behind the {LoadUIUpdatePrefab...} placeholders in the built-in
    // catalog's remote addresses; TearDown clears them again.
    LoadUIUpdatePrefab::RegisterRuntimeProperties();
    AppServices services;
    // Flattens an event to its name and first parameter value, so a log_in event whose first value
    // is ResUpdate_Succeeded becomes "log_in:ResUpdate_Succeeded". Without parameters only "name:"
    // is recorded.
    services.Track = [this](const std::string& name, const AppServices::EventParams& params) {
      steps.push_back(name + ":" + (params.empty() ? "" : params[0].second));
    };
    services.TimeEvent = [this](const std::string& name) { steps.push_back("time:" + name); };
    services.SetOnlineDataJson = [this](const std::string& json) { onlineData = json; };
    AppServices::Install(std::move(services));
    ContentUpdate::updateCatalogs().clear();
    events.clear();
    steps.clear();
    markerAt.clear();
    onlineData.clear();
    // It names the addresses; its own flow runs only where a test starts it.
    starter = GameObject::Create("Starter")->AddComponent<LoadUIUpdatePrefab>();
    // Disabled before any frame runs, so the start-up flow does not add its own steps to those of
    // the pass under test.
    starter->SetEnabled(false);
    starter->m_strCatalogUrl = server.Url("/content");
    starter->m_strResUrl = server.Url("/content/files");
  }
  // The installed services capture this fixture, so they are replaced with empty ones before it
  // goes away. The other calls empty process-wide state that the next test or row would otherwise
  // inherit.
  void TearDown() override {
    AppServices::Install({});
    ContentUpdate::updateCatalogs().clear();
    Catalog::ClearRuntimeProperties();
    platform::engine::Application::ClearOpenedUrls();
  }

  fs::path persistent() const { return folder.path() / "persistent"; }

  // Publishes a remote catalog replacing Main.lua and adding a data file.
  void Publish(std::size_t dataSize, const std::string& main = "print('remote')\n") {
    // The data file is dataSize bytes of 'd'. With the default main text of 16 bytes,
    // Publish(1000) offers 1016 bytes in total.
    std::string data(dataSize, 'd');
    app::test::WriteText(folder.path() / "site/content/files/Main.lua", main);
    app::test::WriteText(folder.path() / "site/content/files/data.bin", data);
    // Size and checksum are computed from the same strings that were just written. A test that
    // wants a mismatch rewrites the file afterwards and leaves the catalog alone.
    const std::string text = R"({"assets": [{"address": "Assets/Lua/Main.lua", "file": "Main.lua", "labels": ["lua"], "size": )" +
                             std::to_string(main.size()) + ", \"crc\": " + std::to_string(Crc(main)) +
                             R"(}, {"address": "Assets/Data/data.bin", "file": "data.bin", "size": )" +
                             std::to_string(data.size()) + ", \"crc\": " + std::to_string(Crc(data)) + "}]}";
    app::test::WriteText(folder.path() / "site/content/catalog.json", text);
    // The hash is taken over exactly the text stored as catalog.json, so the two have to be
    // produced together.
    app::test::WriteText(folder.path() / "site/content/catalog.hash", Catalog::Sha256Hex(text));
  }

  // The check the start-up makes, so that the pass has catalogs to update.
  void FindUpdates() {
    // Call this after Publish and before PlaceScreen, since the pass begins once frames run on the
    // screen. The result is copied into the static list before the handle is released.
    auto check = Catalog::Instance().CheckForCatalogUpdates();
    Pump([&] { return check.IsDone(); });
    ContentUpdate::updateCatalogs() = check.Result();
    check.Release();
  }

  // The update screen under a canvas, listening to its driver.
  void PlaceScreen() {
    // Builds the hierarchy the update components work with; no frame runs in here, so a test can
    // still change settings on `update` or `ui` before they start.
    GameObject* canvas = GameObject::Create("Canvas");
    status = Child(canvas, "Text")->AddComponent<Text>();
    box = MakeMessageBox(canvas);
    screenObject = Child(canvas, "UIUpdate");
    GameObject* bar = Child(screenObject, "ProcessBar");
    bar->AddComponent<Slider>();
    Child(bar, "ProcessText")->AddComponent<Text>();
    update = screenObject->AddComponent<ContentUpdate>();
    // Added before the first frame, so that emBegin is caught as well.
    update->onUpdateEventCallback.AddListener([this](ContentUpdate::emEvent e) {
      events.push_back(std::string(ContentUpdate::Name(e)));
      // Samples whether the marker file exists at the start and at either end of a pass. A
      // successful pass gives {true, false}: the marker is there by emBegin and gone by the time
      // emFinish is raised.
      if (e == ContentUpdate::emBegin || e == ContentUpdate::emFinish || e == ContentUpdate::emFailed) {
        markerAt.push_back(fs::exists(ContentUpdate::UpdatingFilePath()));
      }
    });
    ui = screenObject->AddComponent<ContentUpdateUI>();
    ui->strPreloadSceneAddress = "Scenes/Next.scene";
  }

  // Each round ticks the transfers, then the catalog, then the engine, so data that has arrived
  // can travel on to the components within the same round. The short real sleep gives the loopback
  // server time to answer, because the engine's virtual clock does not wait. The condition is
  // evaluated once more on return, so success on the last frame counts, and it should have no side
  // effects.
  template <class F>
  bool Pump(F until, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !until(); ++i) {
      platform::web::WebTransfers::Tick();
      Catalog::Instance().Tick();
      engine.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return until();
  }
  // The consent dialog counts as an end because the pass waits there for a click. Only the last
  // event is looked at, so clear `events` before pumping for a second pass, or the old ending
  // satisfies this at once.
  bool Ended() const {
    return !events.empty() && (events.back() == "emFinish" || events.back() == "emFailed" ||
                                events.back() == "emAskNeedDownloadDialog");
  }
  void ClickOk() { ClickOkOf(box); }
  // Invokes the button's listeners directly, without pointer input or a frame.
  static void ClickOkOf(UIUpdateMessage* message) {
    ButtonAt(message->gameObject(), "Tips/Button/btnOK")->onClick.Invoke();
  }

  // Declared first because the server's root is built from it; members are destroyed in reverse
  // order, so the folder also outlives the server and the engine.
  app::test::TempFolder folder;
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  HttpFileServer server{{.root = folder.path() / "site"}};
  LoadUIUpdatePrefab* starter = nullptr;
  std::vector<std::string> steps;
  std::string onlineData;
  // These pointers stay null until PlaceScreen fills them, and each call overwrites them with the
  // newly made objects.
  Text* status = nullptr;
  UIUpdateMessage* box = nullptr;
  GameObject* screenObject = nullptr;
  ContentUpdate* update = nullptr;
  ContentUpdateUI* ui = nullptr;
  std::vector<std::string> events;
  std::vector<bool> markerAt;
};

// Runs the pass once per row and compares the full event and step lists, so an extra or repeated
// stage fails as surely as an absent one.
TEST_F(UpdateFlowTest, EachPassRaisesItsStagesAndSteps) {
  struct Row {
    const char* pass;
    std::size_t dataSize;  // 0: nothing published
    std::vector<std::string> events;
    std::vector<std::string> steps;
  };
  // The two published rows differ only in data size: 1000 bytes download without a question, while
  // 150000 raise the consent dialog first. The step list is the same for both, so asking adds no
  // step of its own.
  const std::vector<Row> rows = {
      {"no updates", 0, {"emBegin", "emFinish"}, {"log_in:ResUpdate_NoNeed"}},
      {"small",
       1000,
       {"emBegin", "emcheckForCatalogUpdates", "emUpdateCatalogs", "emGetDownloadSizeAsync", "emDownloadFiles", "emFinish"},
       {"time:log_in", "log_in:ResUpdate_Succeeded"}},
      {"over the threshold, accepted",
       150000,
       {"emBegin", "emcheckForCatalogUpdates", "emUpdateCatalogs", "emGetDownloadSizeAsync", "emAskNeedDownloadDialog",
        "emDownloadFiles", "emFinish"},
       {"time:log_in", "log_in:ResUpdate_Succeeded"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pass);
    // The framework has already called SetUp once and will call TearDown once at the end, so this
    // order keeps the calls paired. The temporary folder is not renewed: files written by one row
    // are still on disk in the next.
    TearDown();
    SetUp();
    if (row.dataSize > 0) {
      Publish(row.dataSize);
      FindUpdates();
    }
    PlaceScreen();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    // Accepting hides the box at once, before another frame. The wait that follows names the two
    // final events itself, because Ended() is already true while the dialog event is the last one.
    if (events.back() == "emAskNeedDownloadDialog") {
      EXPECT_TRUE(box->gameObject()->activeSelf());
      ClickOk();
      EXPECT_FALSE(box->gameObject()->activeSelf());
      ASSERT_TRUE(Pump([&] { return events.back() == "emFinish" || events.back() == "emFailed"; }));
    }
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(steps, row.steps);
    EXPECT_EQ(markerAt, (std::vector<bool>{true, false}));
    EXPECT_EQ(status->text(), "Loading ...");
    // The screen's scene load replaces the open scenes.
    EXPECT_TRUE(Pump([] { return GameObject::Find("NextSceneRoot") != nullptr; }, 50));
    // The condition is never true, so this simply runs three frames; its result is ignored on
    // purpose.
    Pump([] { return false; }, 3);  // the old scene goes before the next row's objects are made
  }
}

// Both versions of Main.lua are 16 bytes long, so the size still matches the catalog and only the
// checksum can tell them apart. The failure must be raised once, leave the marker behind and offer
// a prompt without a cancel button.
TEST_F(UpdateFlowTest, AFailedDownloadOffersARetryThatRunsANewPass) {
  Publish(1000, "print('remote')\n");
  FindUpdates();
  // The server's file changed after the catalog was published.
  app::test::WriteText(folder.path() / "site/content/files/Main.lua", "print('HACKED')\n");
  PlaceScreen();
  ASSERT_TRUE(Pump([&] { return Ended(); }));
  EXPECT_EQ(events.back(), "emFailed");
  EXPECT_EQ(std::count(events.begin(), events.end(), "emFailed"), 1);
  EXPECT_EQ(steps.back(), "log_in:ResUpdate_Failed");
  EXPECT_TRUE(fs::exists(ContentUpdate::UpdatingFilePath()));  // the marker stays
  EXPECT_EQ(TextAt(box->gameObject(), "Tips/Item/txtContent")->text(), "Update failed. Retry?");
  EXPECT_FALSE(ButtonAt(box->gameObject(), "Tips/Button/btnCanel")->gameObject()->activeSelf());

  // Puts back the content the catalog describes. Nothing is checked for or published again, yet
  // the retry goes through every stage from emBegin, so the catalogs to update must survive the
  // failed pass.
  app::test::WriteText(folder.path() / "site/content/files/Main.lua", "print('remote')\n");
  // Without this, Ended() would still see the emFailed of the first pass and return before the
  // retry has run.
  events.clear();
  steps.clear();
  ClickOk();
  ASSERT_TRUE(Pump([&] { return Ended(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"emBegin", "emcheckForCatalogUpdates", "emUpdateCatalogs",
                                              "emGetDownloadSizeAsync", "emDownloadFiles", "emFinish"}));
  EXPECT_EQ(steps, (std::vector<std::string>{"time:log_in", "log_in:ResUpdate_Succeeded"}));
  EXPECT_FALSE(fs::exists(ContentUpdate::UpdatingFilePath()));
}

// Calls DownloadFiles directly with three key sets, the middle one empty. The empty set must
// neither stall the sequence nor finish it early, and emFinish must come once, after the last set.
TEST_F(UpdateFlowTest, TwoKeySetsFinishOnceAfterTheLast) {
  Publish(1000);
  FindUpdates();
  PlaceScreen();
  // A finished pass loads this scene, which would replace the screen the test goes on using; an
  // address the catalog does not list keeps it alive.
  ui->strPreloadSceneAddress = "Scenes/Missing.scene";  // the screen stays
  Pump([&] { return Ended(); });
  events.clear();
  // A fresh cache: both files are needed again, one key set each.
  fs::remove_all(persistent() / "ContentCache");
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  update->onDownloadProgressEvent.AddListener([&](std::int64_t has, std::int64_t total) { progress.emplace_back(has, total); });
  // Calling DownloadFiles directly bypasses the size stage, so the total is set by hand: 16 bytes
  // of Main.lua plus 1000 of data.bin. Progress has to add up across key sets against this one
  // total and must not exceed it.
  update->lTotalSize = 1016;
  update->DownloadFiles({{"Assets/Lua/Main.lua"}, {}, {"Assets/Data/data.bin"}});
  ASSERT_TRUE(Pump([&] { return Ended(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"emDownloadFiles", "emFinish"}));
  for (const auto& [has, total] : progress) {
    EXPECT_LE(has, 1016);
    EXPECT_EQ(total, 1016);
  }
}

// The first check finds no marker and leaves the cached catalogs alone. Once the marker exists, as
// after an interrupted pass, the same check removes the folder. The starter is disabled, so its
// method is called directly.
TEST_F(UpdateFlowTest, TheMarkerDropsTheCachedCatalogsAtTheNextStartOnly) {
  const fs::path cache = persistent() / "CatalogCache";
  fs::create_directories(cache);
  starter->CheckUpdatetingFile();
  EXPECT_TRUE(fs::exists(cache));
  ContentUpdate::CreateUpdatingFile();
  starter->CheckUpdatetingFile();
  EXPECT_FALSE(fs::exists(cache));
}

TEST_F(UpdateFlowTest, TheScreenShowsProgressSizesAndConsent) {
  PlaceScreen();
  engine.RunFrame(0.02f);  // the screen starts (and its pass, with nothing to do)
  Text* percent = TextAt(screenObject, "ProcessBar/ProcessText");
  Slider* bar = screenObject->transform().Find("ProcessBar")->gameObject()->GetComponent<Slider>();
  // Sizes are shown in units of 1024 with one decimal: 1500000 / 1048576 is 1.43, shown as 1.4 MB,
  // and 3000000 gives 2.86, shown as 2.9 MB. The bar takes the plain ratio, 0.5.
  ui->OnDownloadProgressEvent(1500000, 3000000);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  EXPECT_EQ(percent->text(), "50.00%");
  EXPECT_EQ(status->text(), "Downloading... 1.4 MB/2.9 MB");
  // More bytes than the total are capped at the total for display, so the text reads 2.9 MB on
  // both sides and not 3.8 MB on the left.
  ui->OnDownloadProgressEvent(4000000, 3000000);
  EXPECT_EQ(status->text(), "Downloading... 2.9 MB/2.9 MB");
  // The total is taken from the first report.
  ui->OnDownloadProgressEvent(100, 5000000);
  EXPECT_EQ(status->text(), "Downloading... 100.0 B/2.9 MB");

  const char* lines[] = {"Begin.", "Checking update information.", "Update catalogs.", "Update catalogs failed.",
                         "Calculating download size.", "Download files.", "Downloading", "Update done."};
  // The array is indexed by the numeric event value, so its order has to follow the enum. The
  // failure event is left out of the loop, and emFinish is compared separately below because the
  // screen already shows the loading text by then.
  for (int e = 0; e < 8; ++e) {
    if (e == ContentUpdate::emUpdateCatalogsFail) continue;
    ui->OnProgressEvent(static_cast<ContentUpdate::emEvent>(e));
    if (e != ContentUpdate::emFinish) {
      EXPECT_EQ(status->text(), lines[e]) << e;
    }
  }
  EXPECT_EQ(status->text(), "Loading ...");

  bool accepted = false;
  // 120000 / 1024 is 117.19, shown as 117.2 KB. The key sets given here must come back through the
  // callback, so the flag needs both the acceptance and the single set.
  ui->OnAskDownloadEvent(120000, {{"a"}}, [&](bool accept, const ContentUpdate::KeySets& keys) {
    accepted = accept && keys.size() == 1;
  });
  EXPECT_EQ(TextAt(box->gameObject(), "Tips/Item/txtContent")->text(), "Need download 117.2 KB, \r\n Continue?");
  ClickOk();
  EXPECT_TRUE(accepted);
}

// Show has to drop the listeners of the previous prompt; otherwise one click on OK would run both
// actions. Leaving out the cancel action and passing false also hides the cancel button that the
// first prompt had shown.
TEST_F(UpdateFlowTest, ASecondPromptReplacesTheFirstWithOneListenerEach) {
  PlaceScreen();
  int first = 0, second = 0;
  box->Show("A", "first", true, [&](UIUpdateMessage&) { ++first; }, [&](UIUpdateMessage&) {});
  EXPECT_TRUE(ButtonAt(box->gameObject(), "Tips/Button/btnCanel")->gameObject()->activeSelf());
  box->Show("B", "second", false, [&](UIUpdateMessage&) { ++second; });
  EXPECT_EQ(ButtonAt(box->gameObject(), "Tips/Button/btnOK")->onClick.GetListenerCount(), 1);
  EXPECT_FALSE(ButtonAt(box->gameObject(), "Tips/Button/btnCanel")->gameObject()->activeSelf());
  EXPECT_EQ(TextAt(box->gameObject(), "Tips/txtTitle")->text(), "B");
  ClickOk();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(box->gameObject()->activeSelf());  // only the actions close it
}

// Parts are compared as numbers, so 10 ranks above 9 and 2 below 10, where text order would say
// the opposite. The result depends on argument order: extra parts of the second version are
// ignored ("1.2" against "1.2.5" is 0), while extra parts of the first are compared with 0
// ("1.2.1" against "1.2" is 1). A part that is not a number ranks below 0.
TEST(CompareVersions, Rows) {
  struct Row {
    const char* a;
    const char* b;
    int expected;
  };
  const Row rows[] = {
      {"1.2.10", "1.2.9", 1}, {"1.2", "1.2.5", 0},  {"1.a", "1.0", -1}, {"1.0.0", "1.0.0", 0},
      {"2.0", "10.0", -1},    {"1.2.1", "1.2", 1},  {"1.2.0", "1.2", 0},  // a part the second lacks is 0
  };
  for (const Row& row : rows) EXPECT_EQ(LoadUIUpdatePrefab::CompareVersions(row.a, row.b), row.expected) << row.a << " " << row.b;
}

// A document that does not parse or whose root is not an object yields nothing. Inside a valid
// one, a field of the wrong type is just left unset and the rest still counts.
TEST(UpdateDocuments, CatalogDocumentRows) {
  EXPECT_FALSE(LoadUIUpdatePrefab::ReadCatalogDocument("[1, 2]"));
  EXPECT_FALSE(LoadUIUpdatePrefab::ReadCatalogDocument("{\"CatalogUrl\": "));
  auto alone = LoadUIUpdatePrefab::ReadCatalogDocument(R"({"CatalogUrl": "https://a/c"})");
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->CatalogUrl, "https://a/c");
  EXPECT_FALSE(alone->ResUrl);
  auto odd = LoadUIUpdatePrefab::ReadCatalogDocument(R"({"CatalogUrl": 3, "ResUrl": ["x"], "OnlineData": "text"})");
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->CatalogUrl || odd->ResUrl || odd->OnlineData);
  auto online = LoadUIUpdatePrefab::ReadCatalogDocument(R"({"OnlineData": { "notice" : "hi",  "n": [1, 2] }})");
  // OnlineData is written out anew rather than cut from the source: spaces disappear and the keys
  // come out sorted, "n" before "notice".
  EXPECT_EQ(online->OnlineData, R"({"n":[1,2],"notice":"hi"})");
  // The install document is stricter: without a "ver", or with a number in its place, the whole
  // document is refused.
  EXPECT_FALSE(LoadUIUpdatePrefab::ReadInstallDocument(R"({"url": "https://x"})"));
  EXPECT_FALSE(LoadUIUpdatePrefab::ReadInstallDocument(R"({"url": "https://x", "ver": 2})"));
}

// The start-up flow over the loopback update server.
class StartFlowTest : public UpdateFlowTest {
 protected:
  // The catalog document's file name carries the identifier and version, the install document's
  // only the identifier, so one install document speaks to all installed versions. An empty string
  // skips that file.
  void Serve(const std::string& catalogDoc, const std::string& installDoc) {
    // The folder name has to equal what {Application.platform} becomes in the addresses that Start
    // sets.
    const std::string platformFolder = folder.path() / "site/update/Android";
    const std::string id = platform::engine::Application::identifier();
    const std::string version = platform::engine::Application::version();
    if (!catalogDoc.empty()) app::test::WriteText(platformFolder + "/catalog_" + id + "_" + version + ".json", catalogDoc);
    if (!installDoc.empty()) app::test::WriteText(platformFolder + "/install_" + id + ".json", installDoc);
  }
  // All addresses and the message box are assigned before the component is enabled, since enabling
  // it lets the flow begin on the next frames.
  void Start() {
    GameObject* canvas = GameObject::Create("Canvas");
    starter->m_uiUpdateMessage = MakeMessageBox(canvas);
    starter->m_strUpdateConfigUrl = server.Url("/update/{Application.platform}");
    starter->m_strLanCatalogUrl = server.Url("/lan/{Application.platform}/catalog");
    starter->m_strLanResUrl = server.Url("/lan/res");
    starter->SetEnabled(true);
  }
  bool PromptShown() const { return starter->m_uiUpdateMessage.Get()->gameObject()->activeSelf(); }
};

// The last step shows where the flow stands: at CheckAppUpdate it waits on the prompt, at
// CheckResUpdate it has moved on to the content check. An equal or older version raises no prompt.
TEST_F(StartFlowTest, TheInstallDocumentPromptsOnlyForANewerVersion) {
  struct Row {
    const char* ver;
    const char* url;
    bool prompt;
    bool opened;
  };
  // Kept in a named string because the first row stores its c_str(); a temporary would leave that
  // pointer dangling.
  const std::string current = platform::engine::Application::version();
  const Row rows[] = {
      {current.c_str(), "https://store.test/app", false, false},
      {"0.0.1", "https://store.test/app", false, false},
      {"99.0.0", "https://store.test/app", true, true},
      {"99.0.0", "file:///data/app.apk", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.ver) + " " + row.url);
    TearDown();
    SetUp();
    Publish(10);
    // The {origin} placeholders have to end up as the server's own address, which the comparison
    // of m_strCatalogUrl below confirms.
    Serve(R"({"CatalogUrl": "{origin}/content", "ResUrl": "{origin}/content/files", "OnlineData": {"notice": "n"}})",
          std::string(R"({"url": ")") + row.url + R"(", "ver": ")" + row.ver + R"("})");
    Start();
    const std::string last = row.prompt ? "log_in:CheckAppUpdate" : "log_in:CheckResUpdate";
    ASSERT_TRUE(Pump([&] { return !steps.empty() && steps.back() == last; }));
    EXPECT_EQ(starter->m_strCatalogUrl, server.Url("/content"));
    EXPECT_EQ(onlineData, R"({"notice":"n"})");
    EXPECT_EQ(PromptShown(), row.prompt);
    if (row.prompt) {
      // An https address is opened on OK and a file address is not, but in neither case does the
      // flow go on to the content check. TearDown clears the opened addresses, so the count
      // belongs to this row alone.
      ClickOkOf(starter->m_uiUpdateMessage.Get());
      EXPECT_EQ(platform::engine::Application::openedUrls().size(), row.opened ? 1u : 0u);
      EXPECT_EQ(steps.back(), "log_in:CheckAppUpdate");
    }
  }
}

}  // namespace
}  // namespace res

namespace res {
namespace {

// The callback must be answered even when the check fails, here with false and an empty list.
// After publishing, a second check finds the remote and leaves its name in the static list, the
// same list an update pass reads.
TEST_F(UpdateFlowTest, TheBackgroundCheckRecordsWhatItFound) {
  std::vector<bool> answers;
  LoadUIUpdatePrefab::CheckNeedUpdateBackground([&](bool found) { answers.push_back(found); });
  ASSERT_TRUE(Pump([&] { return answers.size() == 1; }));
  EXPECT_FALSE(answers[0]);  // nothing published: the check fails
  EXPECT_TRUE(ContentUpdate::updateCatalogs().empty());
  Publish(100);
  LoadUIUpdatePrefab::CheckNeedUpdateBackground([&](bool found) { answers.push_back(found); });
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  EXPECT_TRUE(answers[1]);
  EXPECT_EQ(ContentUpdate::updateCatalogs(), std::vector<std::string>{"content"});
}

}  // namespace
}  // namespace res

namespace res {
namespace {

// The screen's template from the sample content: its handlers are bound by
// name, and a copy's calls reach the copy's own screen.
TEST(UpdateScreenTemplate, ACopyCallsItsOwnScreenByName) {
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  // Both registrations come before the template is instantiated, because its components are looked
  // up by name.
  platform::gui::RegisterComponents();
  RegisterUpdateComponents();
  // A catalog local to the test, opened on the sample content folder, so the shared instance is
  // left alone.
  Catalog catalog;
  catalog.Open(CLIENT_CONTENT_DIR);
  auto made = catalog.InstantiateAsync("UIUpdate.prefab");
  catalog.Tick();
  ASSERT_EQ(made.Status(), platform::content::AsyncOperationStatus::Succeeded) << made.OperationException();
  GameObject* screen = made.Result();
  GameObject* progress = screen->transform().Find("Progress")->gameObject();
  auto* update = progress->GetComponent<ContentUpdate>();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->lNeedAskSizeMoreThan, 100000);
  ASSERT_EQ(update->onUpdateEventCallbackCalls.calls().size(), 1u);
  // The target must be the copy's own Progress object; a target still pointing into the template
  // would drive the wrong screen.
  EXPECT_EQ(update->onUpdateEventCallbackCalls.calls()[0].target.Get(), progress);
  EXPECT_EQ(progress->GetComponent<ContentUpdateUI>()->strPreloadSceneAddress, "Assets/ResourcesAb/Scenes/Preload.scene");

  // Started, the screen binds nothing in code: the template's calls drive it.
  ContentUpdate::updateCatalogs().clear();
  // With no catalogs to update the pass finishes within these few frames. As no listener was added
  // in code, the "Loading ..." text can only have come through the calls stored in the template.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(update->onUpdateEventCallback.GetListenerCount(), 0);
  EXPECT_EQ(screen->transform().Find("Text")->gameObject()->GetComponent<Text>()->text(), "Loading ...");
  // Fires the stored calls rather than the UI method, so the text changes only if the binding by
  // name leads to the copy's screen and passes both numbers on.
  update->onDownloadProgressEventCalls.Invoke(1500000, 3000000);
  EXPECT_EQ(screen->transform().Find("Text")->gameObject()->GetComponent<Text>()->text(),
            "Downloading... 1.4 MB/2.9 MB");
  // Released last, because the screen and its components are used up to this point.
  made.Release();
}

}  // namespace
}  // namespace res
