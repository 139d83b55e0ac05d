"""The grade 5 units' own pages: "Shapes" sorts and joins shapes, "Measures" ribbons by their length, "Clock times"
clocks by their time, and each unit's game asks about its own pictures. Used by pack_catalogue_topics.py; the
pictures need ImageMagick.

A ribbon's picture is "ribbon<n>.png" (n squares long), a clock's "clock<h><mm>.png", its time card "time<h><mm>.png".
"""

import math
import os

INK = "#3b2f2f"
UNITS = {"0101050201": "shapes", "0101050301": "measures", "0101050401": "clocks"}

RIBBONS = (2, 3, 5, 6)
CLOCKS = ("300", "330", "700", "930")


def ribbon(Canvas, path, n):
    """A ribbon n squares long over a row of six squares, at the size of the sorting page's blocks."""
    c = Canvas(180, 70)
    c.rect(2, 2, 177, 67, 12, "#fffdf5", "#e0c9a6", 3)
    for k in range(6):
        c.rect(12 + 26 * k, 40, 36 + 26 * k, 60, 3, "#f1e4cf", "#b89f80", 2)
    c.rect(12, 14, 12 + 26 * n, 34, 8, "#e5533d", INK, 3)
    c.save(path)


def clock(Canvas, path, time):
    hours, minutes = int(time[:-2]), int(time[-2:])
    c = Canvas(140, 140)
    c.circle(70, 70, 62, "#fffdf5", INK, 5)
    for k in range(12):
        a = math.radians(k * 30)
        c.line([(70 + 50 * math.sin(a), 70 - 50 * math.cos(a)), (70 + 56 * math.sin(a), 70 - 56 * math.cos(a))],
               INK, 4 if k % 3 == 0 else 2)
    hour = math.radians((hours % 12) * 30 + minutes / 2)
    minute = math.radians(minutes * 6)
    c.line([(70, 70), (70 + 30 * math.sin(hour), 70 - 30 * math.cos(hour))], INK, 7)
    c.line([(70, 70), (70 + 46 * math.sin(minute), 70 - 46 * math.cos(minute))], "#3aa3e6", 5)
    c.circle(70, 70, 6, INK)
    c.save(path)


def time_card(Canvas, path, time):
    c = Canvas(140, 140)
    c.rect(4, 30, 135, 110, 16, "#263238", "#90a4ae", 4)
    c.text(0, 0, "%s:%s" % (time[:-2], time[-2:]), 40, "#7cfc8a")
    c.save(path)


def pictures(Canvas, folder, identify):
    """The unit's own pictures, into folder."""
    unit = UNITS[identify]
    if unit == "measures":
        for n in RIBBONS:
            ribbon(Canvas, os.path.join(folder, "ribbon%d.png" % n), n)
    elif unit == "clocks":
        for time in CLOCKS:
            clock(Canvas, os.path.join(folder, "clock%s.png" % time), time)
            time_card(Canvas, os.path.join(folder, "time%s.png" % time), time)


def images(names, pattern):
    return [pattern % name for name in names]


def topic_data(identify, code, demo):
    """The topic of code on the unit's page, or None where the code's demo page stays (the shapes' colouring)."""
    unit = UNITS[identify]
    if code == 501:
        stem, shown = {
            "shapes": ("Round shapes to the first tray, shapes with corners to the second.",
                       ["shape1.png", "shape2.png", "shape5.png", "shape3.png"]),
            "measures": ("Ribbons longer than 4 squares to the first tray, shorter ones to the second.",
                         images((6, 2, 5, 3), "ribbon%d.png")),
            "clocks": ("O'clock times to the first tray, half past times to the second.",
                       images(("300", "330", "700", "930"), "clock%s.png")),
        }[unit]
        return dict(demo, Stem=stem, Images=dict(demo["Images"], OperImgs=shown))
    if code == 301:
        # Picture k of the left joins picture k of the right, shown in the order 2, 3, 1 ("13", "21", "32").
        stem, left = {
            "shapes": ("Join each shape to the same shape.", None),
            "measures": ("Join each ribbon to the one of the same length.", images((2, 5, 6), "ribbon%d.png")),
            "clocks": ("Join each clock to the time it shows.", images(("300", "700", "930"), "clock%s.png")),
        }[unit]
        if not left:
            return dict(demo, Stem=stem)
        right = [left[1], left[2], left[0]]
        if unit == "clocks":
            right = [name.replace("clock", "time") for name in right]
        return dict(demo, Stem=stem, Images=dict(demo["Images"], OperImgs=left, LineImgs=right))
    if code == 901 and unit == "measures":
        # The bottom-to-top order [3, 1, 4, 2] of the demo page: the longest ribbon at the bottom.
        return dict(demo, Stem="Stack the ribbons: the longest at the bottom, the shortest on top.",
                    Images=dict(demo["Images"], OperImgs=images((5, 2, 6, 3), "ribbon%d.png")))
    if code == 702 and unit == "clocks":
        return dict(demo, Stem="It is 3 o'clock; 4 hours later it is 7 o'clock. Fill in: 3 + 4 = 7.")
    return None


# The unit's game: its four pictures and ten questions (the question, the picture it asks for).
GAMES = {
    "shapes": (["shape1.png", "shape2.png", "shape3.png", "shape4.png"],
               [("Which picture shows a circle?", 0), ("Which picture shows a square?", 1),
                ("Which picture shows a triangle?", 2), ("Which picture shows a star?", 3),
                ("Which shape has no corners?", 0), ("Which shape has four equal sides?", 1),
                ("Which shape has three corners?", 2), ("Which shape has five points?", 3),
                ("Which shape is round?", 0), ("Which shape has three sides?", 2)]),
    "measures": (images(RIBBONS, "ribbon%d.png"),
                 [("Which ribbon is the shortest?", 0), ("Which ribbon is the longest?", 3),
                  ("Which ribbon is 3 squares long?", 1), ("Which ribbon is 5 squares long?", 2),
                  ("Which ribbon is 2 squares long?", 0), ("Which ribbon is 6 squares long?", 3),
                  ("Which ribbon is 1 square longer than 2?", 1), ("Which ribbon is 1 square shorter than 6?", 2),
                  ("Which ribbon is as long as 3 + 3 squares?", 3), ("Which ribbon is as long as 1 + 1 squares?", 0)]),
    "clocks": (images(CLOCKS, "clock%s.png"),
               [("Which clock shows 3 o'clock?", 0), ("Which clock shows half past 3?", 1),
                ("Which clock shows 7 o'clock?", 2), ("Which clock shows half past 9?", 3),
                ("Which clock shows one hour before 4 o'clock?", 0),
                ("Which clock shows half an hour after 3 o'clock?", 1),
                ("Which clock shows one hour after 6 o'clock?", 2),
                ("Which clock shows half an hour after 9 o'clock?", 3),
                ("Which clock shows 2 hours after 5 o'clock?", 2),
                ("Which clock shows half an hour before 4 o'clock?", 1)]),
}


def game(identify):
    return GAMES[UNITS[identify]]
