/*
 * Checks how a World's objects are referred to, looked up, copied, woken late and carried over a
 * scene reload. Handles are tested before and after the frame that ends their target, and copies
 * are compared with their originals field by field. The deferral tests hold callbacks back between
 * BeginDeferAwake and EndDeferAwake and then read their order from the journal. Component types
 * are registered before objects that carry them are instantiated, in a registry shared by the
 * whole process.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "recorder.h"

namespace engine {
namespace {

// Carries one reference that will point outside the copied subtree, one that will point inside it
// and one plain value, so a single copy shows how each kind is treated.
struct Holder : Component {
    Ref<GameObject> target;
    Ref<Transform> inner;
    float speed = 1;
    static void Reflect(Fields<Holder>& fields) {
        fields.Add("target", &Holder::target);
        fields.Add("inner", &Holder::inner);
        fields.Add("speed", &Holder::speed);
    }
};

struct Marker : Component {};

// Journals OnFieldsLoaded with the field it found, among the Recorder's lifecycle lines.
struct Loaded : test_support::Recorder {
    int value = 0;
    static void Reflect(Fields<Loaded>& fields) { fields.Add("value", &Loaded::value); }

protected:
    // Writes the value as it stands at the time of the call, so the journal shows whether the
    // field was set before the callback or after it.
    void OnFieldsLoaded() override {
        if (journal) journal->push_back(GetGameObject().Name() + ":OnFieldsLoaded " + std::to_string(value));
    }
};

TEST(Ref, ReadsAsNoneOnceTheTargetIsDestroyed) {
    World world;
    GameObject& object = world.CreateGameObject("A");
    Marker& marker = object.AddComponent<Marker>();
    Ref<GameObject> objectRef(object);
    Ref<Marker> markerRef(marker);
    Ref<Component> upcast = markerRef;
    // Casting the base handle back must give the very same component, not just an equal one.
    EXPECT_EQ(RefCast<Marker>(upcast).Get(), &marker);

    world.Destroy(object);
    EXPECT_TRUE(objectRef) << "a destroy waits for the end of the frame";
    world.Frame(1.0f / 60);
    EXPECT_FALSE(objectRef);
    // The component goes with its object, though only the object was destroyed.
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(markerRef.Get(), nullptr);

    // A new object reusing the slot must not revive the old handle.
    world.CreateGameObject("B");
    EXPECT_FALSE(objectRef);
}

#ifndef NDEBUG
// Debug and sanitizer builds only: release builds keep the plain null of Get().
TEST(RefDeathTest, DereferencingAHandleWhoseTargetIsGoneStopsWithItsType) {
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, so the setup above each death check is repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    GameObject& object = world.CreateGameObject("A");
    Ref<Marker> markerRef(object.AddComponent<Marker>());
    EXPECT_EQ(&*markerRef, markerRef.Get()) << "a live target dereferences as usual";
    world.Destroy(object);
    world.Frame(1.0f / 60);
    EXPECT_EQ(markerRef.Get(), nullptr) << "Get() stays the quiet path";
    EXPECT_DEATH(markerRef->Enabled(), "target is gone.*Marker");
    // A handle that was never set stops in the same way as one whose target is gone, and it still
    // names its type.
    EXPECT_DEATH((void)*Ref<GameObject>(), "target is gone.*GameObject");
}
#endif

TEST(Lookup, FindsComponentsOnTheObjectThenUpTheParents) {
    World world;
    GameObject& root = world.CreateGameObject("Root");
    Marker& rootMarker = root.AddComponent<Marker>();
    GameObject& child = world.CreateGameObject("Child", &root.GetTransform());
    EXPECT_EQ(child.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &rootMarker);
    Marker& own = child.AddComponent<Marker>();
    // The search upward begins at the object itself, so the child's own Marker now hides the one
    // on the root. The downward search below does the same and returns the root's Marker before
    // the child's.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &own);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &rootMarker);
}

TEST(Instantiate, CopiesTheSubtreeAndRemapsInnerReferences) {
    // Instance() is shared by the whole process, so these names stay registered after the test;
    // the other tests here register under different ones.
    ComponentRegistry::Instance().Register<Holder>("TestHolder");
    ComponentRegistry::Instance().Register<Marker>("TestMarker");
    World world;
    GameObject& outside = world.CreateGameObject("Outside");
    GameObject& original = world.CreateGameObject("Ball");
    original.GetTransform().LocalPosition({1, 2, 3});
    GameObject& inner = world.CreateGameObject("Seam", &original.GetTransform());
    inner.AddComponent<Marker>();
    Holder& holder = original.AddComponent<Holder>();
    holder.target = outside;
    holder.inner = inner.GetTransform();
    holder.speed = 7;

    GameObject& copy = world.Instantiate(original);
    Holder* copied = copy.GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &holder);
    EXPECT_FLOAT_EQ(copied->speed, 7);
    EXPECT_EQ(copied->target.Get(), &outside) << "references outside the subtree keep their target";
    ASSERT_TRUE(copied->inner);
    EXPECT_NE(copied->inner.Get(), &inner.GetTransform());
    EXPECT_EQ(copied->inner->Parent(), &copy.GetTransform()) << "inner references point at the copies";
    EXPECT_NE(copied->inner->GetGameObject().GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
    // The copy has no parent, so its world position equals the copied local position (1, 2, 3).
    EXPECT_FLOAT_EQ(copy.GetTransform().Position().y, 2);
}

TEST(Instantiate, CopyIsAwokenAsANewObject) {
    ComponentRegistry::Instance().Register<test_support::Recorder>("TestRecorder");
    World world;
    test_support::Journal journal;
    GameObject& original = world.CreateGameObject("T");
    original.AddComponent<test_support::Recorder>();
    original.SetActive(false);
    // Drops the original's own Awake, OnEnable and OnDisable, so that what follows belongs to the
    // copy.
    journal.Take();
    GameObject& copy = world.Instantiate(original);
    EXPECT_TRUE(journal.lines.empty()) << "a copy of an inactive template stays asleep";
    copy.SetActive(true);
    // The original had already awoken, but the copy gets an Awake of its own. It keeps the name T
    // without a suffix.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"T:Awake", "T:OnEnable"}));
}

TEST(DeferredAwake, RunsInCreationOrderWhenTheDeferralEnds) {
    World world;
    test_support::Journal journal;
    world.BeginDeferAwake();
    world.CreateGameObject("A").AddComponent<test_support::Recorder>();
    world.CreateGameObject("B").AddComponent<test_support::Recorder>();
    EXPECT_TRUE(journal.lines.empty());
    world.EndDeferAwake();
    // Each component is woken and enabled before the next one is reached; the two hooks do not run
    // as separate passes.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
}

TEST(DeferredAwake, FieldsLoadedComesBeforeAwakeAndReachesInactiveObjects) {
    World world;
    test_support::Journal journal;
    world.BeginDeferAwake();
    // The value is assigned while callbacks are held back, which is why OnFieldsLoaded can report
    // 7.
    world.CreateGameObject("A").AddComponent<Loaded>().value = 7;
    GameObject& asleep = world.CreateGameObject("B");
    asleep.SetActive(false);
    asleep.AddComponent<Loaded>().value = 8;
    world.EndDeferAwake();
    // The order goes object by object: A's Awake runs before B has had its OnFieldsLoaded, so an
    // Awake cannot count on later objects having had that callback. B is inactive and gets the
    // load callback alone.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"A:OnFieldsLoaded 7", "A:Awake", "A:OnEnable", "B:OnFieldsLoaded 8"}));
    asleep.SetActive(true);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"B:Awake", "B:OnEnable"})) << "once only, at the load";

    world.CreateGameObject("C").AddComponent<Loaded>();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"C:Awake", "C:OnEnable"})) << "a component added by code has no load";
}

TEST(DeferredAwake, TemplateCopyGetsFieldsLoadedWithTheCopiedFields) {
    ComponentRegistry::Instance().Register<Loaded>("TestLoaded");
    World world;
    test_support::Journal journal;
    GameObject& original = world.CreateGameObject("T");
    original.SetActive(false);
    original.AddComponent<Loaded>().value = 5;
    journal.Take();
    // Instantiate counts as a load even outside an explicit deferral. The copy is inactive like
    // its template, so no Awake follows.
    world.Instantiate(original);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"T:OnFieldsLoaded 5"}));
}

TEST(DeferredAwake, DiscardedObjectsGetNoCallback) {
    World world;
    test_support::Journal journal;
    world.BeginDeferAwake();
    GameObject& a = world.CreateGameObject("A");
    a.AddComponent<test_support::Recorder>();
    world.DiscardUnawakened(a);
    world.EndDeferAwake();
    // A frame is run so that a late Awake, OnDisable or OnDestroy would show up in the journal.
    world.Frame(1.0f / 60);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST(SceneReload, RebuildsAndNotifiesKeepingMarkedObjects) {
    World world;
    test_support::Journal journal;
    int builds = 0;
    world.SetSceneBuilder(
        [&](World& w, int index) {
            ++builds;
            w.CreateGameObject("Level" + std::to_string(index)).AddComponent<test_support::Recorder>();
            return true;
        },
        {"Game"});
    ASSERT_TRUE(world.LoadSceneNow(0));
    GameObject& kept = world.CreateGameObject("Kept");
    world.DontDestroyOnLoad(kept);
    std::vector<std::string> notes;
    // Added after the first load, so the notes cover only the reload.
    world.activeSceneChanged.Add([&](Scene from, Scene to) {
        notes.push_back("changed " + from.name + "->" + to.name);
    });
    world.sceneUnloaded.Add([&](Scene scene) { notes.push_back("unloaded " + scene.name); });
    world.Frame(1.0f / 60);
    // With the frame above this makes 31 frames, about 0.52 s, so a level time under 0.02 s at the
    // end can only come from a reset.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    journal.Take();

    world.LoadScene(0);
    EXPECT_NE(world.Find("Level0"), nullptr) << "the reload waits for the end of the frame";
    world.Frame(1.0f / 60);
    // One build came from LoadSceneNow and one from the reload.
    EXPECT_EQ(builds, 2);
    EXPECT_NE(world.Find("Kept"), nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{"changed Game->Game", "unloaded Game"}));
    EXPECT_LT(world.TimeSinceLevelLoad(), 0.02f);
    // The old Level0 gets a full frame and is torn down before the new one is built under the same
    // name. The new object's Start is absent because it waits for the next frame.
    std::vector<std::string> expected{"Level0:Update", "Level0:LateUpdate", "Level0:OnDisable",
                                      "Level0:OnDestroy", "Level0:Awake", "Level0:OnEnable"};
    EXPECT_EQ(journal.Take(), expected);
}

}  // namespace
}  // namespace engine
