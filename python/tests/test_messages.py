import gc

import numpy as np
import pytest

import zyrakusb
from zyrakusb import ZyrakError


@pytest.fixture
def restore_default_handler():
    yield
    zyrakusb.set_message_handler(None)


def refused_derivative():
    # A polynomial order the window cannot hold: the library says why, then refuses.
    with pytest.raises(ZyrakError) as err:
        zyrakusb.derivative(np.arange(100.0), half=2, order=6, derivative=1)
    return err.value


def test_messages_reach_the_handler_while_it_is_installed(restore_default_handler):
    seen = []
    # Only the binding holds the callable: it must survive a collection.
    zyrakusb.set_message_handler(lambda text, caption, kind: seen.append((text, kind)) or True)
    gc.collect()
    err = refused_derivative()
    assert err.function == "zyrakConvertDerivativeDouble" and err.code == -1
    assert seen and seen[0][1] == 0 and seen[0][0]
    zyrakusb.set_message_handler(None)
    count = len(seen)
    refused_derivative()
    assert len(seen) == count


def test_a_handler_that_raises_does_not_unwind_into_the_library(restore_default_handler, capfd):
    def broken(text, caption, kind):
        raise KeyError("boom")
    zyrakusb.set_message_handler(broken)
    refused_derivative()
    assert "answering Cancel" in capfd.readouterr().err
