"""What an assistive technology sees of one process, through AT-SPI (pyatspi).
Run as a program of its own on the session bus named by the environment, so
that each look is a fresh client:

  atspi_tree.py tree PID           prints the process's accessible tree as JSON
  atspi_tree.py press PID NAME     does the "Press" action of the first node of
                                   that name, looking depth first
"""

import json
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    raise SystemExit(f"no accessible application of process {pid}")


def node(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    out = {"role": accessible.getRoleName(), "name": accessible.name,
           "extents": [extents.x, extents.y, extents.width, extents.height], "actions": {}}
    try:
        action = accessible.queryAction()
        out["actions"] = {action.getName(i): action.getKeyBinding(i) for i in range(action.nActions)}
    except NotImplementedError:
        pass
    out["children"] = [node(c) for c in accessible if c is not None]
    return out


def find(accessible, name):
    for child in accessible:
        if child is not None and (found := child if child.name == name else find(child, name)):
            return found
    return None


def main(command, pid, name=None):
    app = application(int(pid))
    if command == "tree":
        print(json.dumps([node(c) for c in app if c is not None]))
    elif command == "press":
        target = find(app, name)
        if target is None:
            raise SystemExit(f"nothing named {name!r}")
        action = target.queryAction()
        index = [action.getName(i) for i in range(action.nActions)].index("Press")
        if not action.doAction(index):
            raise SystemExit("the action failed")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(*sys.argv[1:])
