"""The demo topic lectures of scripts/make_topic_pages.py: a block of types that grows keeps the others' lectures."""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import make_topic_pages as pages  # noqa: E402


class LectureBlocks(unittest.TestCase):
    def setUp(self):
        # A type that makes the second block one lecture longer than its packages.
        types, packages = pages.LECTURE_BLOCKS[1]
        held = sum(len(pages.CODES[name]) for name in types)
        pages.CODES["Grown"] = list(range(1, 3 * pages.MAX_TOPICS_PER_KIND * len(packages) - held + 2))
        self.addCleanup(pages.CODES.pop, "Grown")

    def grown(self, packages):
        blocks = [(list(types), list(ids)) for types, ids in pages.LECTURE_BLOCKS]
        blocks[1][0].append("Grown")
        blocks[1][1].extend(packages)
        return blocks

    def test_a_grown_block_moves_no_lecture_of_another_block(self):
        before = dict(pages.lectures())
        after = dict(pages.lectures(self.grown(["new"])))
        grown_block = set(pages.LECTURE_BLOCKS[1][1] + ["new"])
        self.assertEqual({k: v for k, v in after.items() if k not in grown_block},
                         {k: v for k, v in before.items() if k not in grown_block})
        self.assertEqual(after["new"], [[pages.CODES["Grown"][-1]], [], []])
        with self.assertRaises(SystemExit) as stop:
            pages.lectures(self.grown([]))
        self.assertIn("give it 1 more package", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
