"""Debian's cairo and numpy modules live with the system interpreter; a
private interpreter (pyenv, venv) first on PATH lacks them. Scripts call
require() before importing those modules: it re-runs the script with the
system interpreter when the modules are missing."""
import importlib.util
import os
import sys

SYSTEM_PYTHON = "/usr/bin/python3"


def require(*modules):
    if all(importlib.util.find_spec(m) is not None for m in modules):
        return
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    raise ImportError("missing Python modules: " + ", ".join(modules))
