// The UI asset loading: which loader serves each kind with and without
// installed functions, over real bundles for the framework loaders and a
// catalog of real files for the game's loaders, both pumped frame by frame.
#include "ui/UIResLoaderManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "resources/BundleFixture.h"
#include "resources/ResourceManager.h"
#include "support/TempFolder.h"

namespace ui {
namespace {

// The smallest sound the clip reader takes: 16-bit mono PCM, two frames.
const std::string kWav("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
                       "data\x04\0\0\0\0\0\0\0",
                       48);

using platform::content::Catalog;
using platform::engine::GameObject;
using platform::engine::LogCapture;

// The one child lets a test see that a copy brings its children along. The same text is used for
// the catalog's prefab and the bundled view, so both sources yield the name Panel.
constexpr const char* kPanel = R"({"objects": [{"name": "Panel", "children": [{"name": "Title"}]}]})";

// A copy's name without the copy mark, so views compare by template.
template <class A>
std::string NameOf(const A& asset) {
  // Works for raw pointers and shared pointers alike, and a null asset becomes the word none in
  // the recorded results.
  if (!asset) return "none";
  std::string name = asset->name();
  // The mark is 7 characters long, so the 12 of Panel(Clone) are cut to the 5 of Panel.
  if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
  return name;
}

// Makes a callback that appends kind, id and name, as in view:1:Panel. It holds the vector by
// reference, so the vector must outlive the load; the kind is copied because the caller's string
// may be gone when the answer comes.
template <class A>
UIResLoaded<A> Recorder(std::vector<std::string>& got, std::string kind) {
  return [&got, kind](std::uint32_t id, A asset) { got.push_back(kind + ":" + std::to_string(id) + ":" + NameOf(asset)); };
}

// One load of a kind through the manager; `path` picks the catalog's or the
// bundles' file of the kind.
struct Kind {
  // Also the prefix of the recorded entries, by which results are matched to their kind, so the
  // names must differ.
  std::string name;
  std::string catalogPath;
  // Returns the id the manager answered, which can differ from the id the callback later receives.
  std::function<std::uint32_t(UIResLoaderManager&, const std::string&, std::vector<std::string>&)> load;
};

// The order of the entries is part of the contract: the expected lists in the tests below follow
// it position by position.
std::vector<Kind> Kinds() {
  // The tag's value is not used. It only carries the asset type, from which the matching Recorder
  // is made, so a null pointer or an empty shared pointer will do.
  auto entry = [](const char* name, const char* file, auto method, auto tag) {
    using A = decltype(tag);
    return Kind{name, std::string("Assets/ResourcesAb/UI/") + file,
                [name, method](UIResLoaderManager& m, const std::string& path, std::vector<std::string>& got) {
                  return (m.*method)(path, Recorder<A>(got, name));
                }};
  };
  return {
      entry("view", "Panel.prefab", &UIResLoaderManager::LoadViewAsync, static_cast<GameObject*>(nullptr)),
      entry("object", "Panel.prefab", &UIResLoaderManager::LoadObjectAsync, static_cast<GameObject*>(nullptr)),
      entry("sprite", "Icon.png", &UIResLoaderManager::LoadSpriteAsync, std::shared_ptr<Sprite>()),
      entry("font", "Face.ttf", &UIResLoaderManager::LoadFontAsync, std::shared_ptr<Font>()),
      entry("material", "Grey.mat", &UIResLoaderManager::LoadMaterialAsync, std::shared_ptr<Material>()),
      entry("data", "Table.asset", &UIResLoaderManager::LoadDataAssetAsync, std::shared_ptr<DataAsset>()),
      entry("audio", "Click.wav", &UIResLoaderManager::LoadAudioAsync, std::shared_ptr<AudioClip>()),
      entry("animator", "Pop.controller", &UIResLoaderManager::LoadAnimatorAsync, std::shared_ptr<AnimatorController>()),
  };
}

// Sets up two separate sources: bundles behind the resource manager for the framework loaders, and
// a catalog folder for the game's loaders. A test picks the source by the functions it installs
// and by the path it passes, then pumps both with Frames.
class UIResLoaderManagerTest : public res::test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    // The framework loaders' bundle: a template file, a font and a sound, as
    // bundled text entries.
    Manifest({{kBundled, "ui.ab", {}}, {kBundledView, "ui.ab", {}}, {kBundledAudio, "ui.ab", {}}});
    // The entries are keyed by the lower-case form of the paths in the manifest, so a new bundled
    // file needs both spellings.
    Bundle("ui.ab", {{"assets/resourcesab/ui/any.bytes", std::string("\0\1\0\0", 4) + "font outlines"},
                     {"assets/resourcesab/ui/view.bytes", kPanel},
                     {"assets/resourcesab/ui/click.bytes", kWav}});
    // The manifest and bundle are written first, since initializing names the manifest that leads
    // to them.
    res::ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
    const std::filesystem::path content = temp_.path() / "content";
    std::string catalog = R"({"assets": [)";
    for (const Kind& kind : Kinds()) {
      // The font and audio kinds get bytes made for their readers and the prefabs get the template
      // text. The remaining kinds get plain filler.
      const std::string bytes = kind.name == "font"    ? std::string("\0\1\0\0", 4) + "glyph outlines"
                                : kind.name == "audio" ? kWav
                                : kind.catalogPath.ends_with(".prefab") ? std::string(kPanel)
                                                                         : "bytes of " + kind.name;
      app::test::WriteText(content / kind.catalogPath, bytes);
      // The view and object kinds share Panel.prefab, so object is left out to keep the address
      // from being listed twice. Each entry ends in a comma, which the Bad.ttf entry added after
      // the loop makes valid JSON.
      if (kind.name != "object") catalog += R"({"address": ")" + kind.catalogPath + R"("},)";
    }
    app::test::WriteText(content / "catalog.json", catalog + R"({"address": "Assets/ResourcesAb/UI/Bad.ttf"}]})");
    // Listed in the catalog but without font contents, so loading it gets past the lookup and
    // fails on the bytes.
    app::test::WriteText(content / "Assets/ResourcesAb/UI/Bad.ttf", "not a font");
    Catalog::Instance().Open(content);
    manager = UIResLoaderManager::Instance();
  }
  // One round advances both sources, the catalog first and then the engine, so tests need not care
  // which loader serves a request.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Catalog::Instance().Tick();
      engine_.RunFrame(0.02f);
    }
  }

  // Serves the sprite, font, material, data and animator kinds, whose results then carry the name
  // any.
  static constexpr const char* kBundled = "Assets/ResourcesAb/UI/any.bytes";
  static constexpr const char* kBundledView = "Assets/ResourcesAb/UI/view.bytes";
  static constexpr const char* kBundledAudio = "Assets/ResourcesAb/UI/click.bytes";
  UIResLoaderManager* manager = nullptr;
};

TEST_F(UIResLoaderManagerTest, EachKindIsRoutedToItsInstalledFunctionOrItsOwnLoader) {
  struct Row {
    std::string what;
    std::function<void(UIResLoaderManager&)> install;
    // Per kind in Kinds() order: the id answered and what the callback got.
    std::vector<std::string> expected;
  };
  auto mine = [](std::uint32_t id) {
    return [id](const std::string&, auto resLoaded) {
      resLoaded(0, nullptr);
      return id;
    };
  };
  // The last two rows install a single function, and only that kind's entry differs from the row
  // with nothing installed, so one slot does not affect the others.
  const std::vector<Row> rows{
      {"the game's functions: id 0 everywhere, assets from the catalog",
       [](UIResLoaderManager&) { GameLogic::UIResLoaderManager::Init(); },
       {"0 view:0:Panel", "0 object:0:Panel", "0 sprite:0:Icon", "0 font:0:Face", "0 material:0:Grey",
        "0 data:0:Table", "0 audio:0:Click", "0 animator:0:Pop"}},
      {"nothing installed: each loader numbers its own first request 1",
       [](UIResLoaderManager&) {},
       {"1 view:1:Panel", "1 object:1:Panel", "1 sprite:1:any", "1 font:1:any", "1 material:1:any", "1 data:1:any",
        "1 audio:1:click", "1 animator:1:any"}},
      {"a data-asset function alone",
       [&](UIResLoaderManager& m) { m.scriptableLoadDelegate = mine(77); },
       {"1 view:1:Panel", "1 object:1:Panel", "1 sprite:1:any", "1 font:1:any", "1 material:1:any", "77 data:0:none",
        "1 audio:1:click", "1 animator:1:any"}},
      {"a material function alone",
       [&](UIResLoaderManager& m) { m.materialLoadDelegate = mine(78); },
       {"1 view:1:Panel", "1 object:1:Panel", "1 sprite:1:any", "1 font:1:any", "78 material:0:none", "1 data:1:any",
        "1 audio:1:click", "1 animator:1:any"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The frame lets the destruction happen before Instance is asked again, so each row gets a new
    // manager with empty slots and request numbers starting over at 1. Without this, functions
    // installed by one row would carry into the next.
    GameObject::Destroy(manager->gameObject());
    Frames(1);
    manager = UIResLoaderManager::Instance();
    ASSERT_FALSE(manager->viewLoadDelegate) << "a new manager starts with nothing installed";
    row.install(*manager);
    std::vector<std::string> ids;
    std::vector<std::string> got;
    for (const Kind& kind : Kinds()) {
      // Of the rows here, only the one calling Init fills the view slot, so an empty slot means
      // that the bundled paths are the ones to use, even when a data or material function is
      // installed.
      const bool framework = !manager->viewLoadDelegate;
      const std::string path = !framework                                    ? kind.catalogPath
                               : kind.name == "view" || kind.name == "object" ? kBundledView
                               : kind.name == "audio"                         ? kBundledAudio
                                                                              : kBundled;
      ids.push_back(std::to_string(kind.load(*manager, path, got)));
    }
    // Loads finish over several frames, so the results are gathered only after pumping.
    Frames(8);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::string prefix = Kinds()[i].name + ":";
      // Stays in place if no callback came, so a lost answer shows up as missing in the
      // comparison. Matching by prefix makes the order of arrival irrelevant.
      std::string delivered = "missing";
      for (const std::string& g : got) {
        if (g.starts_with(prefix)) delivered = g;
      }
      seen.push_back(ids[i] + " " + delivered);
    }
    EXPECT_EQ(seen, row.expected);
  }
}

TEST_F(UIResLoaderManagerTest, AnEmptyPathAnswersNoneAtOnce) {
  std::vector<std::string> got;
  // No frame is pumped in this test, so the callbacks must run inside the load calls themselves.
  for (const Kind& kind : Kinds()) EXPECT_EQ(kind.load(*manager, "", got), 0u) << kind.name;
  EXPECT_EQ(got, (std::vector<std::string>{"view:0:none", "object:0:none", "sprite:0:none", "font:0:none",
                                           "material:0:none", "data:0:none", "audio:0:none", "animator:0:none"}));
}

TEST_F(UIResLoaderManagerTest, CancellingViewOneLeavesTheSpriteLoadersOne) {
  std::vector<std::string> got;
  EXPECT_EQ(manager->LoadViewAsync(kBundledView, Recorder<GameObject*>(got, "view")), 1u);
  EXPECT_EQ(manager->LoadSpriteAsync(kBundled, Recorder<std::shared_ptr<Sprite>>(got, "sprite")), 1u);
  // Both requests hold the id 1 because each loader counts for itself. Cancelling through the view
  // method therefore drops the view alone, and its callback is not called.
  manager->UnLoadViewAsync(1);
  Frames(8);
  EXPECT_EQ(got, std::vector<std::string>{"sprite:1:any"});
}

TEST_F(UIResLoaderManagerTest, LoadAsynIgnoresTheInstalledObjectFunction) {
  int installedCalls = 0;
  // Counts its calls and never answers, so a request routed here would show up both in the count
  // and as a missing result.
  manager->objLoadDelegate = [&](const std::string&, ObjectLoaded) {
    ++installedCalls;
    return 0u;
  };
  std::vector<std::string> got;
  manager->LoadAsyn<GameObject>(kBundledView, [&](GameObject* made) { got.push_back("template " + NameOf(made)); });
  // The template has one child, Title, so the suffix proves that the copy is complete.
  manager->InstantiateAsyn<GameObject>(kBundledView, [&](GameObject* made) {
    got.push_back("copy " + NameOf(made) + (made->childCount() == 1 ? " with its child" : ""));
  });
  // This path is not in the manifest. The expected list has no empty entry, so a failed LoadAsyn
  // leaves its callback uncalled instead of passing null.
  manager->LoadAsyn<GameObject>("Assets/ResourcesAb/UI/nowhere.bytes", [&](GameObject*) { got.push_back("empty"); });
  Frames(8);
  EXPECT_EQ(installedCalls, 0);
  EXPECT_EQ(got, (std::vector<std::string>{"template Panel", "copy Panel with its child"}));
}

TEST_F(UIResLoaderManagerTest, ClearLeavesPendingAnimatorAndViewRequests) {
  std::vector<std::string> got;
  manager->LoadAnimatorAsync(kBundled, Recorder<std::shared_ptr<AnimatorController>>(got, "animator"));
  manager->LoadViewAsync(kBundledView, Recorder<GameObject*>(got, "view"));
  manager->LoadSpriteAsync(kBundled, Recorder<std::shared_ptr<Sprite>>(got, "sprite"));
  manager->LoadFontAsync(kBundled, Recorder<std::shared_ptr<Font>>(got, "font"));
  // No frame has run yet, so the four requests are still pending. Clear drops the sprite and font
  // requests without calling them back, while the animator and view ones still complete.
  manager->Clear();
  Frames(8);
  EXPECT_EQ(got, (std::vector<std::string>{"animator:1:any", "view:1:Panel"}));
}

TEST_F(UIResLoaderManagerTest, ASceneChangeDropsPendingViewsButNotObjects) {
  engine_.RegisterScene("Other", [](platform::engine::Scene&) {});
  std::vector<std::string> got;
  manager->LoadViewAsync(kBundledView, Recorder<GameObject*>(got, "view"));
  manager->LoadObjectAsync(kBundledView, Recorder<GameObject*>(got, "object"));
  // The scene changes before any frame has been pumped, while both loads are waiting. The view
  // request is dropped without an answer and the object request is delivered in the new scene.
  ASSERT_TRUE(engine_.LoadScene("Other"));
  Frames(8);
  EXPECT_EQ(got, std::vector<std::string>{"object:1:Panel"});
}

TEST_F(UIResLoaderManagerTest, TheGamesFailuresAnswerNoneAndAViewFailureNamesItsPath) {
  GameLogic::UIResLoaderManager::Init();
  // Capturing starts before the loads, so a message logged during the call itself is caught as
  // well.
  LogCapture log;
  std::vector<std::string> got;
  // Three different failures follow: an address missing from the catalog, a file whose bytes are
  // no font, and an empty path. Each one still answers its callback, with id 0 and no asset.
  EXPECT_EQ(manager->LoadViewAsync("Assets/ResourcesAb/UI/Missing.prefab", Recorder<GameObject*>(got, "view")), 0u);
  manager->LoadFontAsync("Assets/ResourcesAb/UI/Bad.ttf", Recorder<std::shared_ptr<Font>>(got, "font"));
  manager->LoadViewAsync("", Recorder<GameObject*>(got, "empty view"));
  Frames(2);
  EXPECT_EQ(got, (std::vector<std::string>{"view:0:none", "font:0:none", "empty view:0:none"}));
  bool named = false;
  // Looks only for the file name in some entry, so the wording of the message is free to change.
  for (const auto& entry : log.Entries()) named |= entry.message.find("Missing.prefab") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(manager->IsAssetExist("Assets/ResourcesAb/UI/Icon.png"));
  EXPECT_FALSE(manager->IsAssetExist(""));
}

TEST_F(UIResLoaderManagerTest, WithoutAnExistenceTestNothingExists) {
  // The file is in the open catalog, yet the answer is false: the manager asks only the installed
  // function, and none is installed here.
  EXPECT_FALSE(manager->IsAssetExist("Assets/ResourcesAb/UI/Icon.png"));
}

}  // namespace
}  // namespace ui
