"""The version and its release day, as debian/changelog's latest entry names
them: the one place the build, the package and the Windows downloads take
them from."""

import email.utils
import pathlib
import re

CHANGELOG = pathlib.Path(__file__).resolve().parents[2] / "debian" / "changelog"


def latest_entry():
    lines = CHANGELOG.read_text().splitlines()
    return lines[0], next(line for line in lines if line.startswith(" -- "))


def changelog_version():
    match = re.fullmatch(r"zorvanta \((\d+\.\d+\.\d+)\) \S+; urgency=\w+", latest_entry()[0])
    assert match, latest_entry()[0]
    return match.group(1)


def changelog_date():
    """The latest entry's day, as YYYY-MM-DD."""
    return email.utils.parsedate_to_datetime(latest_entry()[1].split("  ")[-1]).date().isoformat()
