"""The demo topic lectures of scripts/make_topic_pages.py: a block of types that grows keeps the others' lectures."""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import make_topic_pages as pages  # noqa: E402


class LectureBlocks(unittest.TestCase):
    def setUp(self):
        pages.CODES["NineCodes"] = list(range(1001, 1010))
        self.addCleanup(pages.CODES.pop, "NineCodes")

    def grown(self, packages):
        blocks = [(list(types), list(ids)) for types, ids in pages.LECTURE_BLOCKS]
        blocks[1][0].append("NineCodes")
        blocks[1][1].extend(packages)
        return blocks

    def test_a_grown_block_moves_no_lecture_of_another_block(self):
        before = dict(pages.lectures())
        after = dict(pages.lectures(self.grown(["0101010109"])))
        grown_block = set(pages.LECTURE_BLOCKS[1][1] + ["0101010109"])
        self.assertEqual({k: v for k, v in after.items() if k not in grown_block},
                         {k: v for k, v in before.items() if k not in grown_block})
        self.assertEqual(after["0101010109"], [[1009], [], []])
        with self.assertRaises(SystemExit) as stop:
            pages.lectures(self.grown([]))
        self.assertIn("give it 1 more package", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
