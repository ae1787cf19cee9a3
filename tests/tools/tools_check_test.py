#!/usr/bin/env python3
"""The checks of the source tree that CTest runs: the include direction between the layers
(tools/check_layers.py), the game scene against its generator (tools/make_game_scene.py --check) and
the static handles that must be kept per world (tools/check_run_state.py), each on the real tree and on
a planted fault."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent
LAYERS = REPO / "tools" / "check_layers.py"
GENERATOR = REPO / "tools" / "make_game_scene.py"
RUN_STATE = REPO / "tools" / "check_run_state.py"
SCENE = REPO / "content" / "scenes" / "game.json"


def run(*args):
    return subprocess.run([sys.executable, *map(str, args)], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "game").mkdir()
        shutil.copy(REPO / "game" / "CMakeLists.txt", self.root / "game" / "CMakeLists.txt")
        for folder in ("util", "runner", "basket", "hud"):
            (self.root / "game" / folder).mkdir()
        (self.root / "engine" / "core").mkdir(parents=True)

    def plant(self, path, include):
        file = self.root / path
        file.write_text(f'#pragma once\n#include "{include}"\ninline int Touch() {{ return 0; }}\n')

    def test_the_real_tree_points_down(self):
        result = run(LAYERS)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_downward_and_own_includes_pass(self):
        self.plant("game/basket/a.h", "game/runner/stack_slot.h")   # basket links runner
        self.plant("game/hud/b.h", "game/util/clamp_val.h")         # through what hud's folders link
        self.plant("game/runner/c.h", "game/runner/stack_slot.h")
        self.plant("game/util/d.h", "game/build_settings.h")
        result = run(LAYERS, "--root", self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_upward_include_is_named(self):
        cases = [
            ("game/runner/up.h", "game/basket/basket_holder.h", "game/runner does not link game/basket"),
            ("game/util/up.cpp", "game/save/helper.h", "game/util does not link game/save"),
            ("game/hud/up.h", "game/game_components.h", "game/hud does not link game"),
            ("engine/core/up.h", "game/util/clamp_val.h", "the engine includes nothing of the game"),
        ]
        for path, include, why in cases:
            with self.subTest(path=path):
                self.plant(path, include)
                result = run(LAYERS, "--root", self.root)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f'{path}: includes "{include}": {why}', result.stdout)
                (self.root / path).unlink()


class EngineWordCheck(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "game" / "art").mkdir(parents=True)
        shutil.copy(REPO / "game" / "CMakeLists.txt", self.root / "game" / "CMakeLists.txt")
        shutil.copy(REPO / "game" / "art" / "game_models.cpp", self.root / "game" / "art" / "game_models.cpp")
        (self.root / "engine" / "render").mkdir(parents=True)

    def check(self, text):
        (self.root / "engine" / "render" / "pass.cpp").write_text(text)
        return run(LAYERS, "--root", self.root)

    def test_a_game_word_or_model_name_in_the_engine_is_named_with_its_line(self):
        cases = [
            ("// the hoop's\n", "hoop"),
            ("int x;\n// Basketball orange\n", "Basketball"),
            ('const char* k = "HeldBall";\n', "HeldBall"),
            ("// OIL on the road\n", "OIL"),
        ]
        for text, word in cases:
            with self.subTest(word=word):
                result = self.check(text)
                self.assertEqual(result.returncode, 1)
                line = text.count("\n", 0, text.find(word)) + 1
                self.assertIn(f'engine/render/pass.cpp:{line}: names the game\'s "{word}"', result.stdout)

    def test_words_that_only_contain_one_pass(self):
        result = self.check("// trim the primary boiler; a network of beltways, a character's net\n")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class SceneGeneratorCheck(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)

    def test_the_shipped_scene_is_what_the_script_makes(self):
        result = run(GENERATOR, "--check")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_an_edited_or_missing_scene_is_out_of_date(self):
        edited = self.dir / "game.json"
        edited.write_text(SCENE.read_text().replace('"Player"', '"Playr"', 1))
        for out in (edited, self.dir / "missing.json"):
            with self.subTest(out=out.name):
                result = run(GENERATOR, "--check", "--out", out)
                self.assertEqual(result.returncode, 1)
                self.assertIn("is out of date", result.stderr)
        self.assertFalse((self.dir / "missing.json").exists())

    def test_help_and_bad_arguments_write_nothing(self):
        out = self.dir / "scene.json"
        for args, code in ((["--help"], 0), (["--bogus"], 2), (["extra"], 2)):
            with self.subTest(args=args):
                result = run(GENERATOR, *args, "--out", out)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertFalse(out.exists())
        self.assertIn("usage:", run(GENERATOR, "--help").stdout)

    def test_writing_makes_a_scene_that_checks(self):
        out = self.dir / "scene.json"
        self.assertEqual(run(GENERATOR, "--out", out).returncode, 0)
        self.assertEqual(run(GENERATOR, "--check", "--out", out).returncode, 0)


class RunStateCheck(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "game" / "flow").mkdir(parents=True)
        (self.root / "engine" / "core").mkdir(parents=True)

    def test_the_real_tree_keeps_its_instances_per_world(self):
        result = run(RUN_STATE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_static_ref_is_named_with_its_line(self):
        cases = [
            ("game/flow/manager.h", "class M {\n    static inline engine::Ref<M> Instance;\n};\n", 2),
            ("game/flow/pool.cpp", "static engine::Ref<Pool> pool;\n", 1),
            ("engine/core/seen.h", "namespace engine {\nstatic inline Ref<Object> last;\n}\n", 2),
        ]
        for path, text, line in cases:
            with self.subTest(path=path):
                (self.root / path).write_text(text)
                result = run(RUN_STATE, "--root", self.root)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{path}:{line}: a static Ref is shared by every world", result.stdout)
                (self.root / path).unlink()

    def test_instance_refs_members_and_comments_pass(self):
        (self.root / "game" / "flow" / "fine.h").write_text(
            "class M {\n    static inline engine::InstanceRef<M> Instance;\n    engine::Ref<M> _other;\n"
            "    // not a static engine::Ref<M> here\n    static engine::Ref<M> Find();\n};\n")
        result = run(RUN_STATE, "--root", self.root)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
