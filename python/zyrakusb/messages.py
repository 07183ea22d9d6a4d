"""Routing the library's message boxes and confirmations to Python."""

import sys

from . import _native

OK = 1
CANCEL = 2

# The C side keeps only the function pointer: the ctypes thunk must live as long
# as it is installed, or the library would call into freed memory.
_installed = None


def set_message_handler(handler):
    """Route messages to handler(text, caption, kind) or restore the default with None.

    kind 0 is a message with an OK button, 1 an OK/Cancel confirmation. A true
    result (or 1) means OK; False, None or 2 means Cancel. A handler that raises
    answers Cancel, so an error never confirms a change to an instrument."""
    global _installed
    lib = _native.lib()
    if handler is None:
        lib.zyrakSetMessageHandler(_native.MESSAGE_HANDLER(), None)
        _installed = None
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
    _installed = callback
