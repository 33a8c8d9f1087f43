#!/usr/bin/python3
"""Asks an X11 window to close the way a window manager's close button does:
with a WM_DELETE_WINDOW message, so the program runs its own closing steps.
Xvfb has no window manager, and Debian 12's xdotool has no command for this.

    close-window.py WINDOW_ID        (DISPLAY from the environment)
"""
import sys

# Debian's python3-xlib belongs to Debian's own interpreter, which the first
# line names: another python3 earlier on the PATH (pyenv, a virtual
# environment) lacks it.
try:
    from Xlib import X, display as xdisplay, error as xerror, protocol
except ImportError:
    sys.exit("close-window.py: needs the Debian package python3-xlib")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: close-window.py WINDOW_ID")
    try:
        window_id = int(sys.argv[1], 0)
    except ValueError:
        sys.exit("usage: close-window.py WINDOW_ID")
    try:
        connection = xdisplay.Display()
    except (xerror.DisplayError, xerror.ConnectionClosedError) as failure:
        sys.exit("close-window.py: cannot open the display: %s" % failure)
    window = connection.create_resource_object("window", window_id)
    message = protocol.event.ClientMessage(
        window=window,
        client_type=connection.intern_atom("WM_PROTOCOLS"),
        data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    # A window that is gone is only reported once the request reaches the
    # server: sync waits for that, so that the failure shows in the status.
    failures = []

    def failed(failure, request):
        failures.append(type(failure).__name__)
        return True  # handled: python-xlib would print it once more otherwise

    window.send_event(message, event_mask=X.NoEventMask, onerror=failed)
    connection.sync()
    connection.close()
    if failures:
        sys.exit("close-window.py: the message could not be sent to window %#x: %s" % (window_id, failures[0]))


if __name__ == "__main__":
    main()
