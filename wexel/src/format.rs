//! Short texts formatted on the stack, for the error messages that carry a
//! formatted value as a `&str` (an [`Unexpected::Other`](crate::de::Unexpected)),
//! which must not need an allocator.

use core::fmt;

/// A text of at most `N` bytes. A write that would overflow it is refused
/// whole and leaves the text as it was, so the text is always valid UTF-8.
pub(crate) struct Buf<const N: usize> {
    bytes: [u8; N],
    len: usize,
}

impl<const N: usize> Buf<N> {
    pub(crate) fn new() -> Self {
        Buf {
            bytes: [0; N],
            len: 0,
        }
    }

    pub(crate) fn as_str(&self) -> &str {
        // Only whole `str`s are ever copied in, so this cannot fail.
        core::str::from_utf8(&self.bytes[..self.len]).unwrap_or("")
    }
}

impl<const N: usize> fmt::Write for Buf<N> {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let end = self.len + text.len();
        if end > N {
            return Err(fmt::Error);
        }
        self.bytes[self.len..end].copy_from_slice(text.as_bytes());
        self.len = end;
        Ok(())
    }
}

#[cfg(test)]
mod tests {
    use super::Buf;
    use core::fmt::Write;

    #[test]
    fn keeps_whole_writes_that_fit_and_refuses_the_others() {
        // (pieces written, text afterwards, which writes succeeded)
        let cases: [(&[&str], &str, &[bool]); 5] = [
            (&[], "", &[]),
            (&["abc", "de"], "abcde", &[true, true]),
            (&["abcdef", "gh"], "abcdefgh", &[true, true]),
            (&["abcdef", "ghi", "g"], "abcdefg", &[true, false, true]),
            (&["\u{e9}", "1234567"], "\u{e9}", &[true, false]),
        ];
        for (pieces, expected, accepted) in cases {
            let mut text = Buf::<8>::new();
            for (piece, accepted) in pieces.iter().zip(accepted) {
                assert_eq!(
                    text.write_str(piece).is_ok(),
                    *accepted,
                    "writing {:?}",
                    piece
                );
            }
            assert_eq!(text.as_str(), expected, "pieces {:?}", pieces);
        }
    }
}
