"""Routing the library's message boxes and confirmations to Python."""

import contextlib
import os
import sys

from . import _native

OK = 1
CANCEL = 2

# The C side keeps only the function pointer: the ctypes thunk must live as long
# as it is installed, or the library would call into freed memory. _handler is
# the Python function behind it (None: the library's default, stderr).
_installed = None
_handler = None


def set_message_handler(handler):
    """Route messages to handler(text, caption, kind) or restore the default with None.

    kind 0 is a message with an OK button, 1 an OK/Cancel confirmation. A true
    result (or 1) means OK; False, None or 2 means Cancel. A handler that raises
    answers Cancel, so an error never confirms a change to an instrument."""
    global _installed, _handler
    lib = _native.lib()
    if handler is None:
        lib.zyrakSetMessageHandler(_native.MESSAGE_HANDLER(), None)
        _installed = _handler = None
        return

    def thunk(_user, text, caption, kind):
        try:
            answer = handler((text or b"").decode("latin-1"), (caption or b"").decode("latin-1"), kind)
        except BaseException as exc:  # nothing may unwind into the library
            print(f"zyrakusb: message handler raised {exc!r}; answering Cancel", file=sys.stderr)
            return CANCEL
        if answer is True or answer == OK:
            return OK
        return CANCEL

    callback = _native.MESSAGE_HANDLER(thunk)
    lib.zyrakSetMessageHandler(callback, None)
    _installed, _handler = callback, handler


def _as_the_library_would(text, caption, kind):
    """What the library does without a handler: the text on stderr; a confirmation
    is answered Cancel unless ZYRAK_CONFIRM=ok."""
    print(f"zyrakusb: {text}" if caption in ("", "ZYRAKUSB") else f"zyrakusb: {caption}: {text}", file=sys.stderr)
    if kind == 0:
        return OK
    ok = os.environ.get("ZYRAK_CONFIRM") == "ok"
    print(f"zyrakusb: answered {'OK' if ok else 'Cancel'}", file=sys.stderr)
    return ok


@contextlib.contextmanager
def watching():
    """The texts of the library's messages while the block runs, in a list.

    Each message still goes where it would have gone (the handler set with
    set_message_handler, else stderr), and that handler is back afterwards. For
    the calls whose result code alone misleads: without its colour table the
    colour calculation finds every spectrum black, and only the message says why."""
    seen = []
    previous = _handler

    def record(text, caption, kind):
        seen.append(text)
        return (previous or _as_the_library_would)(text, caption, kind)

    set_message_handler(record)
    try:
        yield seen
    finally:
        set_message_handler(previous)
