#!/usr/bin/env python3
"""The JUCE patches of juce-patches/ as a git branch, and back.

    scripts/juce-patches.py replay DIR [--modules M]
        A git repository in DIR (which must not exist): its first commit is the JUCE modules the
        patches touch (Debian's, or those in M) with LF line endings, as the build patches them; then one commit a patch,
        in the order of the files' names, each with the patch's name as its subject and its
        header as its message. Rebase, edit or reorder the commits there with git.

    scripts/juce-patches.py export DIR [--to FOLDER]
        Writes every commit after DIR's first one as a patch file (its subject and ".patch") into
        juce-patches/ (or FOLDER): the message's body as the header, then the commit's diff.
        Patch files of juce-patches/ that no commit names any more are removed.

    scripts/juce-patches.py check-needs [--modules M]
        Each patch applies, with no fuzz, to JUCE with only the patches its header's "Needs:"
        line names (and what those need) applied before it; needs name earlier patches only.

    scripts/juce-patches.py find-needs NAME [--modules M]
        The fewest earlier patches NAME needs to apply: what its "Needs:" line should say.

    scripts/juce-patches.py self-test
        replay and export on the real patches give patch files that patch JUCE as the originals do
        (run by ctest as JucePatches.ReplayAndExportGiveBackWhatThePatchesDo).

Moving to a newer JUCE: replay, then in DIR add a commit of the new modules folder on top of the
first commit (git checkout -b new <first>; replace the files; commit), rebase the patch commits
onto it (git rebase --onto new <first> main), mend each commit that does not apply, and export
(juce-patches/README.md).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATCHES = os.path.join(ROOT, "juce-patches")
DEBIAN_MODULES = "/usr/share/juce/modules"
NEEDS = re.compile(r"^Needs: (.*)$", re.MULTILINE)


def patch_files(folder=PATCHES):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".patch"))


def patch_id(path):
    """The number (with its letter, if any) a patch's file name starts with: "12a" of 12a-....patch."""
    return re.match(r"^([0-9]+[a-z]?)-", os.path.basename(path)).group(1)


def split_patch(text):
    """The header (what comes before the diff's first "diff " or "--- " line) and the diff."""
    match = re.search(r"^(diff |--- )", text, re.MULTILINE)
    if match is None:
        raise SystemExit("a patch without a diff")
    return text[: match.start()], text[match.start():]


def needs_of(path):
    header, _ = split_patch(open(path).read())
    match = NEEDS.search(header)
    if match is None:
        raise SystemExit(f"{os.path.basename(path)}: its header has no \"Needs:\" line")
    value = match.group(1).strip()
    return [] if value == "nothing" else [item.strip() for item in value.split(",")]


def touched_files(path):
    return sorted(set(re.findall(r"^\+\+\+ b/(\S+)", open(path).read(), re.MULTILINE)))


def read_lf(path):
    with open(path, "rb") as source:
        return source.read().replace(b"\r\n", b"\n")


def stage(modules, files, folder):
    """JUCE's files as the build sees them before patching: LF line endings."""
    for name in files:
        target = os.path.join(folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(read_lf(os.path.join(modules, name)))


def apply(patch, folder):
    result = subprocess.run(["patch", "-p1", "-F0", "--forward", "--batch", "--no-backup-if-mismatch",
                             "--reject-file=-", "-d", folder, "-i", patch],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode == 0, result.stdout


def applies_after(patch, earlier, modules):
    files = sorted(set(touched_files(patch)).union(*[touched_files(p) for p in earlier]))
    with tempfile.TemporaryDirectory() as folder:
        stage(modules, files, folder)
        for before in earlier:
            ok, output = apply(before, folder)
            if not ok:
                return False, f"{os.path.basename(before)} does not apply: {output}"
        return apply(patch, folder)


def closure(ids, by_id):
    """The patches the ids name and everything they need, in the patches' order."""
    seen, todo = set(), list(ids)
    while todo:
        current = todo.pop()
        if current not in by_id:
            raise SystemExit(f"\"Needs:\" names {current}, which no patch is")
        if current not in seen:
            seen.add(current)
            todo.extend(needs_of(by_id[current]))
    return [by_id[i] for i in sorted(seen, key=lambda i: os.path.basename(by_id[i]))]


def git(folder, *arguments, capture=False):
    result = subprocess.run(["git", "-C", folder, *arguments], check=True, text=True,
                            stdout=subprocess.PIPE if capture else subprocess.DEVNULL)
    return result.stdout if capture else None


def replay(folder, modules, patches=None):
    patches = patches or patch_files()
    if os.path.exists(folder):
        raise SystemExit(f"{folder} exists: give a new folder")

    os.makedirs(folder)
    git(folder, "init", "-q", "-b", "main")
    git(folder, "config", "user.name", "juce-patches.py")
    git(folder, "config", "user.email", "juce-patches@localhost")
    git(folder, "config", "core.autocrlf", "false")

    # The modules the patches touch, whole, so that git follows a file a newer JUCE moves.
    touched = sorted({name.split("/")[0] for patch in patches for name in touched_files(patch)})
    for directory, _, names in (entry for module in touched for entry in os.walk(os.path.join(modules, module))):
        for name in names:
            source = os.path.join(directory, name)
            target = os.path.join(folder, os.path.relpath(source, modules))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            data = open(source, "rb").read()
            with open(target, "wb") as out:
                out.write(data if b"\0" in data else data.replace(b"\r\n", b"\n"))

    git(folder, "add", "-A")
    git(folder, "commit", "-q", "-m", f"JUCE's modules from {modules}: {', '.join(touched)}, LF line endings")

    for patch in patches:
        ok, output = apply(patch, folder)
        if not ok:
            raise SystemExit(f"{os.path.basename(patch)} does not apply: {output}")
        header, _ = split_patch(open(patch).read())
        name = os.path.basename(patch)[: -len(".patch")]
        git(folder, "add", "--", *touched_files(patch))
        git(folder, "commit", "-q", "-m", name + "\n\n" + header.rstrip("\n") + "\n")


def diff_without_git_lines(text):
    """git's diff in the form the patch files have: "--- a/" and "+++ b/" lines and hunks."""
    kept = [line for line in text.splitlines(keepends=True)
            if not line.startswith(("diff --git ", "index ", "new file mode", "deleted file mode"))]
    return "".join(kept)


def export(folder, to=PATCHES):
    commits = git(folder, "rev-list", "--reverse", "HEAD", capture=True).split()[1:]
    written = set()

    for commit in commits:
        message = git(folder, "log", "-1", "--format=%B", commit, capture=True)
        subject, _, body = message.partition("\n")
        body = body.lstrip("\n").rstrip("\n") + "\n\n"
        if not re.match(r"^[0-9]+[a-z]?-[a-z0-9-]+$", subject):
            raise SystemExit(f"commit {commit[:12]}: its subject \"{subject}\" is not a patch name (NN-what-it-does)")
        for line in body.splitlines():
            if line.startswith(("---", "+++", "***", "@@", "diff", "Index:")):
                raise SystemExit(f"{subject}: a header line starts like a diff: {line}")
        diff = git(folder, "diff", "--no-color", "--no-renames", "-U3", f"{commit}~1", commit, capture=True)
        with open(os.path.join(to, subject + ".patch"), "w") as out:
            out.write(body + diff_without_git_lines(diff))
        written.add(subject + ".patch")

    for path in patch_files(to):
        if os.path.basename(path) not in written:
            os.remove(path)

    print(f"wrote {len(written)} patches to {to}")


def check_needs(modules):
    patches = patch_files()
    by_id = {patch_id(p): p for p in patches}
    failures = 0

    for patch in patches:
        needs = needs_of(patch)
        later = [n for n in needs if n not in by_id or os.path.basename(by_id[n]) >= os.path.basename(patch)]
        if later:
            print(f"{os.path.basename(patch)}: needs {', '.join(later)}, which is not an earlier patch")
            failures += 1
            continue
        ok, output = applies_after(patch, closure(needs, by_id), modules)
        if not ok:
            print(f"{os.path.basename(patch)} does not apply after only what it says it needs "
                  f"({', '.join(needs) or 'nothing'}):\n{output}")
            failures += 1

    print(f"{len(patches) - failures} of {len(patches)} patches apply after what they say they need")
    return 1 if failures else 0


def find_needs(name, modules):
    patches = patch_files()
    index = next(i for i, p in enumerate(patches) if os.path.basename(p).startswith(name))
    patch, earlier = patches[index], patches[:index]
    files = set(touched_files(patch))
    by_id = {patch_id(p): p for p in patches}
    candidates = closure([patch_id(p) for p in earlier if files & set(touched_files(p))], by_id)

    ok, output = applies_after(patch, candidates, modules)
    if not ok:
        raise SystemExit(f"{os.path.basename(patch)} does not apply even after every earlier patch of its files:\n{output}")

    # Drop each candidate in turn, with what only it brought, while the patch still applies.
    kept = list(candidates)
    for candidate in reversed(candidates):
        trial = [p for p in kept if p != candidate]
        if applies_after(patch, trial, modules)[0]:
            kept = trial

    # Of what is left, name only those that no other kept one already needs.
    kept_ids = [patch_id(p) for p in kept]
    direct = [i for i in kept_ids
              if not any(i != other and by_id[i] in closure(needs_of(by_id[other]), by_id) for other in kept_ids
                         if NEEDS.search(split_patch(open(by_id[other]).read())[0]))]
    print("Needs: " + (", ".join(direct) if direct else "nothing"))


def self_test(modules):
    patches = patch_files()
    files = sorted(set().union(*[touched_files(p) for p in patches]))

    with tempfile.TemporaryDirectory() as work:
        repository = os.path.join(work, "juce")
        replay(repository, modules, patches)
        exported = os.path.join(work, "exported")
        os.makedirs(exported)
        export(repository, exported)

        results = []
        for folder_patches in (patches, patch_files(exported)):
            folder = tempfile.mkdtemp(dir=work)
            stage(modules, files, folder)
            for patch in folder_patches:
                ok, output = apply(patch, folder)
                if not ok:
                    print(f"{os.path.basename(patch)} does not apply: {output}")
                    return 1
            results.append(folder)

        names = [os.path.basename(p) for p in patches]
        if names != [os.path.basename(p) for p in patch_files(exported)]:
            print("export wrote other file names than the patches have")
            return 1

        for original, again in zip(patches, patch_files(exported)):
            if split_patch(open(original).read())[0].rstrip("\n") != split_patch(open(again).read())[0].rstrip("\n"):
                print(f"{os.path.basename(original)}: the exported header differs")
                return 1

        for name in files:
            if read_lf(os.path.join(results[0], name)) != read_lf(os.path.join(results[1], name)):
                print(f"{name} differs when patched with the exported patches")
                return 1

    print(f"replay and export: {len(patches)} patches give JUCE the same files")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["replay", "export", "check-needs", "find-needs", "self-test"])
    parser.add_argument("target", nargs="?")
    parser.add_argument("--modules", default=DEBIAN_MODULES)
    parser.add_argument("--to", default=PATCHES)
    arguments = parser.parse_args()

    if arguments.command == "replay":
        replay(arguments.target or parser.error("replay needs a folder"), arguments.modules)
        return 0
    if arguments.command == "export":
        export(arguments.target or parser.error("export needs a folder"), arguments.to)
        return 0
    if arguments.command == "check-needs":
        return check_needs(arguments.modules)
    if arguments.command == "find-needs":
        find_needs(arguments.target or parser.error("find-needs needs a patch name"), arguments.modules)
        return 0
    return self_test(arguments.modules)


if __name__ == "__main__":
    sys.exit(main())
