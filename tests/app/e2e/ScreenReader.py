"""What a screen reader reads of the open outline, through AT-SPI: the outline's items with
their texts, levels and check marks, then the caret followed as keys move it.

usage: ScreenReader.py TITLE   (the keys are pressed with xdotool into the focused window)
Prints what it found and exits 1 at the first difference from what the outline holds.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = sys.argv[1]

# The outline file the script is started with: text, level, checked.
EXPECTED = [
    ("Groceries", 1, False),
    ("Milk and honey", 2, True),
    ("Bread", 2, False),
    ("Rye", 3, True),
    ("Work", 1, False),
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find_outline():
    """The tree named after the outline in the program's window, waited for."""
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or "orvelle" not in (app.name or "").lower():
                continue
            tree = pyatspi.findDescendant(
                app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TREE and a.name == TITLE)
            if tree is not None:
                return tree
        time.sleep(0.2)
    fail("no tree named %r in the program's accessible objects" % TITLE)


def items_of(tree):
    out = []
    for i in range(tree.childCount):
        item = tree.getChildAtIndex(i)
        # Qt's bridge gives its tree items (its own tree views' and ours) the role of a
        # table cell, named "tree item".
        if item.getRole() not in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL):
            fail("child %d of the outline is a %s, not a tree item" % (i, item.getRoleName()))
        text = item.queryText()
        out.append(item)
        print("item %d: %r %s checked=%s" % (i, text.getText(0, -1), item.description,
                                              item.getState().contains(pyatspi.STATE_CHECKED)))
    return out


tree = find_outline()
items = items_of(tree)
got = [(it.queryText().getText(0, -1), int(it.description.split()[-1]),
        it.getState().contains(pyatspi.STATE_CHECKED)) for it in items]
if got != EXPECTED:
    fail("the items read %r, the outline holds %r" % (got, EXPECTED))
print("states of the first item:", [pyatspi.stateToString(s) for s in items[0].getState().getStates()])
if not items[0].getState().contains(pyatspi.STATE_EXPANDED):
    fail("the open item Groceries is not expanded")
if items[4].getState().contains(pyatspi.STATE_EXPANDABLE):
    fail("the item Work, without children, is expandable")

# The caret: keys pressed in the window, the events heard meanwhile.
events = []


def heard(event):
    source = event.source
    events.append((event.type, source.name if source is not None else None, event.detail1))


pyatspi.Registry.registerEventListener(heard, "object:text-caret-moved", "focus:")


# The program hears of the listener through the registry a moment after it registers: Home
# and End are pressed in turn until a caret move is heard, then the keys under test.
warmup = {"presses": 0}


def warm_up():
    if any(kind.startswith("object:text-caret-moved") for kind, _, _ in events):
        events.clear()
        press()
        return False
    if warmup["presses"] >= 40:
        stop()
        return False
    key = "End" if warmup["presses"] % 2 == 0 else "Home"
    warmup["presses"] += 1
    subprocess.run(["xdotool", "key", key], check=True)
    return True


def press():
    for keys in (["ctrl+Home"], ["End"], ["Down"], ["Home", "Right", "Right"]):
        subprocess.run(["xdotool", "key", "--delay", "120"] + keys, check=True)
        time.sleep(0.4)
    GLib.timeout_add(1500, stop)


def stop():
    pyatspi.Registry.stop()
    return False


GLib.timeout_add(500, warm_up)
GLib.timeout_add(60000, stop)
pyatspi.Registry.start()
for e in events:
    print("event:", e)

caret_moves = [(name, offset) for kind, name, offset in events if kind.startswith("object:text-caret-moved")]
focus_moves = [name for kind, name, _ in events if kind.startswith("focus")]
if ("Groceries", len("Groceries")) not in caret_moves:
    fail("End did not tell the caret at the end of Groceries: %r" % caret_moves)
if "Milk and honey" not in focus_moves:
    fail("Down did not move the focus to the item Milk and honey: %r" % focus_moves)
if not caret_moves or caret_moves[-1] != ("Milk and honey", 2):
    fail("Home Right Right did not end with the caret at 2 in Milk and honey: %r" % caret_moves)

# The same read without events: the focused item and its caret offset.
focused = [it for it in items_of(tree) if it.getState().contains(pyatspi.STATE_FOCUSED)]
if len(focused) != 1 or focused[0].name != "Milk and honey":
    fail("the focused items are %r" % [f.name for f in focused])
if focused[0].queryText().caretOffset != 2:
    fail("the caret offset reads %d" % focused[0].queryText().caretOffset)

# A fold: the folded item's children leave the tree and it reads as collapsed.
subprocess.run(["xdotool", "key", "--delay", "120", "ctrl+Home", "KP_Subtract"], check=True)
time.sleep(0.8)
names = [tree.getChildAtIndex(i).name for i in range(tree.childCount)]
if names != ["Groceries", "Work"]:
    fail("after folding Groceries the tree holds %r" % names)
state = tree.getChildAtIndex(0).getState()
if not state.contains(pyatspi.STATE_COLLAPSED) or state.contains(pyatspi.STATE_EXPANDED):
    fail("the folded item Groceries does not read as collapsed")
print("PASS")
