#!/usr/bin/env python3
"""Checks that the product's object files call none of JUCE's functions that run a modal loop.

A plug-in lives inside a host's GUI thread: a loop of its own there (a synchronous menu, file
chooser or message box, a dispatch loop) freezes the host's whole window until it returns. The
build keeps JUCE_MODAL_LOOPS_PERMITTED=1, because the tests and the host tool pump the message
thread themselves; this check keeps the product's own code to the asynchronous calls. It reads
the undefined symbols of every object (nm), so a call is found whatever the source looks like:
through a macro, a template or a wrapper of our own.

usage: check-modal-loops.py OBJECTS            the objects must call no modal loop
       check-modal-loops.py OBJECTS --expect NAME
                                              the objects must call the named one (checks the check)
       check-modal-loops.py --self-test       the table against names that must and must not match
OBJECTS is a ;-separated list (CMake's $<TARGET_OBJECTS:...>)."""

import argparse
import re
import subprocess
import sys

# Every JUCE 7.0.5 function that runs a modal loop (those its headers declare only under
# JUCE_MODAL_LOOPS_PERMITTED), or may run one (a message box given no callback), and what the
# product uses instead. Matched against nm's demangled names, from their start.
MODAL_CALLS = [
    (r"juce::Component::runModalLoop\(", "enterModalState with a callback"),
    (r"juce::ModalComponentManager::runEventLoopForCurrentComponent\(", "enterModalState with a callback"),
    (r"juce::MessageManager::runDispatchLoop(Until)?\(", "the host's own loop: a Timer or MessageManager::callAsync"),
    (r"juce::PopupMenu::(show|showAt|showMenu)\(", "ZELMenuPresenter (PopupMenu::showMenuAsync)"),
    (r"juce::FileChooser::(browseFor\w*|showDialog)\(", "ZELFileChooserPresenter (FileChooser::launchAsync)"),
    (r"juce::FileChooserDialogBox::(show|showAt)\(", "ZELFileChooserPresenter (FileChooser::launchAsync)"),
    (r"juce::DialogWindow::showModalDialog\(", "DialogWindow::LaunchOptions::launchAsync"),
    (r"juce::DialogWindow::LaunchOptions::runModal\(", "DialogWindow::LaunchOptions::launchAsync"),
    (r"juce::AlertWindow::(show|showMessageBox|showOkCancelBox|showYesNoCancelBox|showNativeDialogBox)\(",
     "AlertWindow::showAsync or showMessageBoxAsync"),
    (r"juce::NativeMessageBox::(show|showMessageBox|showOkCancelBox|showYesNoCancelBox|showYesNoBox)\(",
     "NativeMessageBox::showAsync or showMessageBoxAsync"),
    (r"juce::ThreadWithProgressWindow::runThread\(", "ThreadWithProgressWindow::launchThread"),
    (r"juce::FileBasedDocument::(save|saveAs|saveIfNeededAndUserAgrees|saveAsInteractive|loadFromUserSpecifiedFile)\(",
     "the FileBasedDocument calls ending in Async"),
    (r"juce::MultiDocumentPanel::(closeAllDocuments|closeDocument)\(", "the MultiDocumentPanel calls ending in Async"),
]

PATTERNS = [(re.compile(pattern), instead) for pattern, instead in MODAL_CALLS]

# Names the table must find, and names it must leave alone (the asynchronous forms).
SELF_TEST_FOUND = [
    "juce::PopupMenu::showMenu(juce::PopupMenu::Options const&)",
    "juce::PopupMenu::show(int, int, int, int, juce::ModalComponentManager::Callback*)",
    "juce::PopupMenu::showAt(juce::Component*, int, int, int, int, juce::ModalComponentManager::Callback*)",
    "juce::FileChooser::browseForFileToSave(bool)",
    "juce::FileChooser::browseForFileToOpen(juce::FilePreviewComponent*)",
    "juce::Component::runModalLoop()",
    "juce::MessageManager::runDispatchLoopUntil(int)",
    "juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType, juce::String const&, juce::String const&, "
    "juce::String const&, juce::String const&, juce::Component*, juce::ModalComponentManager::Callback*)",
    "juce::NativeMessageBox::show(juce::MessageBoxOptions const&)",
    "juce::AlertWindow::show(juce::MessageBoxOptions const&)",
    "juce::DialogWindow::LaunchOptions::runModal()",
]
SELF_TEST_LEFT = [
    "juce::PopupMenu::showMenuAsync(juce::PopupMenu::Options const&, std::function<void (int)>)",
    "juce::PopupMenu::showMenuAsync(juce::PopupMenu::Options const&)",
    "juce::FileChooser::launchAsync(int, std::function<void (juce::FileChooser const&)>, juce::FilePreviewComponent*)",
    "juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType, juce::String const&, juce::String const&, "
    "juce::String const&, juce::Component*, juce::ModalComponentManager::Callback*)",
    "juce::AlertWindow::showAsync(juce::MessageBoxOptions const&, std::function<void (int)>)",
    "juce::NativeMessageBox::showAsync(juce::MessageBoxOptions const&, std::function<void (int)>)",
    "juce::Component::enterModalState(bool, juce::ModalComponentManager::Callback*, bool)",
    "juce::DialogWindow::LaunchOptions::launchAsync()",
    "juce::MessageManager::callAsync(std::function<void ()>)",
    "ZELMenuPresenter::showAt(juce::PopupMenu const&, juce::Component&, juce::Point<int>, std::function<void (int)>)",
]


def modal_call(name):
    """What to use instead when the name is a modal loop's, else None."""
    for pattern, instead in PATTERNS:
        if pattern.match(name):
            return instead
    return None


def undefined_names(objects):
    """(object, name) of every symbol the objects use without defining it, from one nm run."""
    out = subprocess.run(["nm", "--print-file-name", "-C", "--undefined-only", *objects],
                         capture_output=True, text=True, check=True).stdout
    # "dir/file.o:                 U juce::Component::runModalLoop()"
    found = []
    for line in out.splitlines():
        match = re.match(r"^(.*?):\s+U (.+)$", line)
        if match:
            found.append((match.group(1), match.group(2).strip()))
    return found


def calls(objects):
    """(object, name, instead) of every modal loop the objects call."""
    found = []
    for path, name in undefined_names(objects):
        instead = modal_call(name)
        if instead is not None:
            found.append((path, name, instead))
    return found


def self_test():
    wrong = [f"not found: {n}" for n in SELF_TEST_FOUND if modal_call(n) is None]
    wrong += [f"found: {n}" for n in SELF_TEST_LEFT if modal_call(n) is not None]
    for line in wrong:
        print(f"check-modal-loops self-test: {line}")
    if not wrong:
        print(f"check-modal-loops self-test: {len(SELF_TEST_FOUND)} names found, {len(SELF_TEST_LEFT)} left alone")
    return 1 if wrong else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objects", nargs="?")
    parser.add_argument("--expect")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()

    if args.self_test:
        return self_test()

    objects = [o for o in (args.objects or "").split(";") if o]
    if not objects:
        print("check-modal-loops: no objects given")
        return 1

    found = calls(objects)

    if args.expect:
        named = [f for f in found if f[1].startswith(args.expect)]
        for path, name, _ in named:
            print(f"found as it should be: {path}: {name}")
        if not named:
            print(f"check-modal-loops: no call of {args.expect} found in {len(objects)} objects")
        return 0 if named else 1

    for path, name, instead in found:
        print(f"{path}: calls {name}, which runs a modal loop inside the host's GUI thread; use {instead}")

    if found:
        # Objects of unity batches name no source file: the call's name finds it.
        print("check-modal-loops: the sources that call them: git grep -n the function's name")
    else:
        print(f"check-modal-loops: {len(objects)} objects call no modal loop")

    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
