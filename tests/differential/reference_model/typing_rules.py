"""What a typed character does: the key filters and the change handlers.

The key filter of each kind of box decides which characters get in (and
upper-cases hex digits, turns separators into the Wiegand comma); the change
handler starts a recalculation when a box becomes full, Enter starts one
always.  Mixed into the window, whose state and recalculation it drives.
"""

from .fields import field_kind


class TypingRules(object):
    """The typing half of the window (see window.Window)."""

    def on_change(self, field):
        """EditChange / EditChangeZPrzecinkiem."""
        kind = field_kind(field)
        if kind == "panel" or self.recalculating:
            return
        if not self.filling_from_reader:
            self.save_enabled = False
        text = self.text[field]
        limit = self.field_max_length(field)
        if kind == "weg":
            if len(text) == limit or (len(text) == limit - 1 and "," not in text):
                self.popraw_zawartosc(field)
        elif len(text) == limit:
            self.popraw_zawartosc(field)

    def key_filter(self, field, ch):
        """The box's key filter; returns the character to insert or None."""
        self.raw_reader_data = False
        if ch == "\r":
            self.popraw_zawartosc(field)
            return ch
        o = ord(ch)
        if o >= 128:
            return None
        kind = field_kind(field)
        if kind in ("hex", "dane"):
            if "a" <= ch <= "f":
                ch = ch.upper()
            elif ch == "X":
                ch = "x"
            if o < 32 or ch in "0123456789ABCDEF" or ch == "x":
                return ch
            return None
        if kind == "dec":
            if o < 32 or "0" <= ch <= "9":
                return ch
            return None
        if kind == "weg":
            text = self.text[field]
            if ch in " ,-._":
                return None if "," in text else ","
            if "0" <= ch <= "9":
                if len(text) < self.field_max_length(field) - 1 or "," in text:
                    return ch
                return None
            if o < 32:
                return ch
            return None
        raise ValueError(field)

    def type_char(self, field, ch):
        o = ord(ch)
        if o < 32 or o == 127:
            return  # never reaches the box
        accepted = self.key_filter(field, ch)
        if accepted is None:
            return
        if len(self.text[field]) < self.field_max_length(field):
            self.text[field] += accepted
            self.on_change(field)

    def press_enter(self, field):
        self.key_filter(field, "\r")

    def type_value(self, field, value, enter=True):
        for ch in value:
            if ord(ch) >= 128:
                # Every byte of a multi-byte character is one dropped key.
                for _ in ch.encode("utf-8"):
                    self.key_filter(field, chr(0x80))
                continue
            self.type_char(field, ch)
        if enter:
            self.press_enter(field)

    def clear_by_user(self, field):
        """The user empties the box before typing (select all, delete)."""
        if self.text[field] != "":
            self.text[field] = ""
            self.on_change(field)
