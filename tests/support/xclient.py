"""A connection of the test's own to the X display, through libX11: it asks a window whether its
program has handled every event sent to it so far (the window manager's _NET_WM_PING, which Qt
answers on its main thread, in order with the keys it was sent), and binds keys for characters
that the keyboard map lacks, once, so that xdotool need not bind a key for each character as it
types (a program that reads the map late would see another character)."""

import ctypes
import ctypes.util
import select
import time

_CLIENT_MESSAGE = 33
# Qt sends its answer to the root window for those who select either.
_STRUCTURE_NOTIFY_MASKS = (1 << 17) | (1 << 19)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window gone before its ping arrives is no reason to end the test process: the error is only
# counted.
_errors = [0]


def _count_error(display, error):
    _errors[0] += 1
    return 0


_count_errors = _ERROR_HANDLER(_count_error)


def _library():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    p, i, ul = ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong
    for name, result, arguments in [
            ("XOpenDisplay", p, [ctypes.c_char_p]), ("XCloseDisplay", i, [p]),
            ("XDefaultRootWindow", ul, [p]), ("XInternAtom", ul, [p, ctypes.c_char_p, i]),
            ("XSelectInput", i, [p, ul, ctypes.c_long]), ("XConnectionNumber", i, [p]),
            ("XSendEvent", i, [p, ul, i, ctypes.c_long, ctypes.POINTER(_Event)]),
            ("XFlush", i, [p]), ("XSync", i, [p, i]), ("XPending", i, [p]),
            ("XNextEvent", i, [p, ctypes.POINTER(_Event)]),
            ("XGetInputFocus", i, [p, ctypes.POINTER(ul), ctypes.POINTER(i)]),
            ("XDisplayKeycodes", i, [p, ctypes.POINTER(i), ctypes.POINTER(i)]),
            ("XGetKeyboardMapping", ctypes.POINTER(ul), [p, ctypes.c_ubyte, i, ctypes.POINTER(i)]),
            ("XChangeKeyboardMapping", i, [p, i, i, ctypes.POINTER(ul), i]),
            ("XFree", i, [p]), ("XSetErrorHandler", p, [_ERROR_HANDLER])]:
        function = getattr(x, name)
        function.restype, function.argtypes = result, arguments
    x.XSetErrorHandler(_count_errors)
    return x


class XClient:
    def __init__(self, display: str):
        self.x = _library()
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.d)
        self.protocols = self.x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.x.XInternAtom(self.d, b"_NET_WM_PING", 0)
        # The answers to pings go to the root window.
        self.x.XSelectInput(self.d, self.root, _STRUCTURE_NOTIFY_MASKS)
        self.x.XSync(self.d, 0)
        self.sequence = 0

    def close(self):
        self.x.XCloseDisplay(self.d)

    def focused_window(self):
        """The window that has the keyboard's focus, or None (none, or the root window)."""
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.d, ctypes.byref(window), ctypes.byref(revert))
        return window.value if window.value > 1 and window.value != self.root else None

    def ping(self, window: int, timeout: float):
        """True when the window's program answered a ping within `timeout` seconds: it has read
        every event sent to it before, and handled them. False when it did not, None when the
        window is gone."""
        self.sequence += 1
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.l[0], event.xclient.l[1], event.xclient.l[2] = (
            self.ping_atom, self.sequence, window)
        errors = _errors[0]
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.d, 0)
        if _errors[0] != errors:
            return None
        end = time.monotonic() + timeout
        answer = _Event()
        while True:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(answer))
                if (answer.type == _CLIENT_MESSAGE and answer.xclient.l[0] == self.ping_atom
                        and answer.xclient.l[1] == self.sequence):
                    return True
            left = end - time.monotonic()
            if left <= 0:
                return False
            select.select([self.x.XConnectionNumber(self.d)], [], [], min(left, 0.1))

    def bind_keys(self, text: str):
        """Binds a free key to each character of `text` that no key of the map gives."""
        low, high = ctypes.c_int(), ctypes.c_int()
        self.x.XDisplayKeycodes(self.d, ctypes.byref(low), ctypes.byref(high))
        count, per = high.value - low.value + 1, ctypes.c_int()
        keymap = self.x.XGetKeyboardMapping(self.d, low.value, count, ctypes.byref(per))
        rows = [[keymap[k * per.value + c] for c in range(per.value)] for k in range(count)]
        self.x.XFree(keymap)
        present = {symbol for row in rows for symbol in row}
        free = [low.value + k for k, row in enumerate(rows) if not any(row)]
        for character in dict.fromkeys(text):
            code = ord(character)
            symbol = code if 0x20 <= code <= 0x7e or 0xa0 <= code <= 0xff else 0x1000000 + code
            if symbol in present or code < 0x20:
                continue
            if not free:
                raise RuntimeError("no free key to bind " + character)
            symbols = (ctypes.c_ulong * per.value)(*([symbol] * per.value))
            self.x.XChangeKeyboardMapping(self.d, free.pop(0), per.value, symbols, 1)
            present.add(symbol)
        self.x.XSync(self.d, 0)
