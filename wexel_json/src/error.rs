//! The error of JSON serialization and deserialization.
//!
//! ```
//! use wexel_json::error::Category;
//!
//! let err = wexel_json::from_str::<Vec<u8>>("[1, 2").unwrap_err();
//! assert_eq!(err.classify(), Category::Eof);
//! assert_eq!(err.to_string(), "EOF while parsing a list at line 1 column 5");
//! ```

use std::fmt::{self, Display};
use std::io;

/// An error of JSON serialization or deserialization.
///
/// Syntax errors, and data errors raised while reading input, carry the
/// line and column where the input went wrong (both counted from 1; the
/// column counts bytes).
///
/// ```
/// let err = wexel_json::from_str::<bool>("\n  tru").unwrap_err();
/// assert!(err.is_eof());
/// assert_eq!(err.to_string(), "EOF while parsing a value at line 2 column 5");
///
/// // Into an `io::Error` where a function returns those.
/// let io: std::io::Error = err.into();
/// assert_eq!(io.kind(), std::io::ErrorKind::UnexpectedEof);
/// ```
pub struct Error {
    inner: Box<ErrorImpl>,
}

struct ErrorImpl {
    code: ErrorCode,
    line: usize,
    column: usize,
}

/// `Result` with this crate's [`Error`].
///
/// ```
/// fn parse(text: &str) -> wexel_json::Result<Vec<u8>> {
///     wexel_json::from_str(text)
/// }
/// assert_eq!(parse("[1]").unwrap(), [1]);
/// ```
pub type Result<T> = std::result::Result<T, Error>;

/// The broad kind of an [`Error`], from [`Error::classify`].
///
/// ```
/// use wexel_json::error::Category;
///
/// let kind = |text: &str| wexel_json::from_str::<u8>(text).unwrap_err().classify();
/// assert_eq!(kind("true"), Category::Data);
/// assert_eq!(kind("tru"), Category::Eof);
/// assert_eq!(kind("trux"), Category::Syntax);
/// ```
#[derive(Copy, Clone, PartialEq, Eq, Debug)]
pub enum Category {
    /// Reading or writing the underlying stream failed.
    Io,
    /// The input is not valid JSON.
    Syntax,
    /// The input is valid JSON but does not fit the type being read, or a
    /// value cannot be written as JSON.
    Data,
    /// The input ended in the middle of a value.
    Eof,
}

pub(crate) enum ErrorCode {
    Message(Box<str>),
    Io(io::Error),
    EofWhileParsingList,
    EofWhileParsingObject,
    EofWhileParsingString,
    EofWhileParsingValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedObjectEnd,
    ExpectedSomeIdent,
    ExpectedSomeValue,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicodeCodePoint,
    ControlCharacterWhileParsingString,
    KeyMustBeAString,
    LoneLeadingSurrogateInHexEscape,
    LoneTrailingSurrogateInHexEscape,
    TrailingComma,
    TrailingCharacters,
    RecursionLimitExceeded,
}

impl Display for ErrorCode {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let text = match self {
            ErrorCode::Message(message) => return f.write_str(message),
            ErrorCode::Io(err) => return Display::fmt(err, f),
            ErrorCode::EofWhileParsingList => "EOF while parsing a list",
            ErrorCode::EofWhileParsingObject => "EOF while parsing an object",
            ErrorCode::EofWhileParsingString => "EOF while parsing a string",
            ErrorCode::EofWhileParsingValue => "EOF while parsing a value",
            ErrorCode::ExpectedColon => "expected `:`",
            ErrorCode::ExpectedListCommaOrEnd => "expected `,` or `]`",
            ErrorCode::ExpectedObjectCommaOrEnd => "expected `,` or `}`",
            ErrorCode::ExpectedObjectEnd => "expected `}`",
            ErrorCode::ExpectedSomeIdent => "expected ident",
            ErrorCode::ExpectedSomeValue => "expected value",
            ErrorCode::InvalidEscape => "invalid escape",
            ErrorCode::InvalidNumber => "invalid number",
            ErrorCode::NumberOutOfRange => "number out of range",
            ErrorCode::InvalidUnicodeCodePoint => "invalid unicode code point",
            ErrorCode::ControlCharacterWhileParsingString => {
                "control character (\\u0000-\\u001F) found while parsing a string"
            }
            ErrorCode::KeyMustBeAString => "key must be a string",
            ErrorCode::LoneLeadingSurrogateInHexEscape => "lone leading surrogate in hex escape",
            ErrorCode::LoneTrailingSurrogateInHexEscape => "lone trailing surrogate in hex escape",
            ErrorCode::TrailingComma => "trailing comma",
            ErrorCode::TrailingCharacters => "trailing characters",
            ErrorCode::RecursionLimitExceeded => "recursion limit exceeded",
        };
        f.write_str(text)
    }
}

impl Error {
    pub(crate) fn syntax(code: ErrorCode, line: usize, column: usize) -> Self {
        Error {
            inner: Box::new(ErrorImpl { code, line, column }),
        }
    }

    pub(crate) fn io(err: io::Error) -> Self {
        Error::syntax(ErrorCode::Io(err), 0, 0)
    }

    pub(crate) fn message(text: String) -> Self {
        Error::syntax(ErrorCode::Message(text.into_boxed_str()), 0, 0)
    }

    /// Attaches a position to an error raised without one (a data error
    /// from a visitor), leaving positioned errors as they are.
    pub(crate) fn fix_position(mut self, position: impl FnOnce() -> (usize, usize)) -> Self {
        if self.inner.line == 0 {
            let (line, column) = position();
            self.inner.line = line;
            self.inner.column = column;
        }
        self
    }

    /// The line of the input where the error occurred, from 1; 0 when the
    /// error has no position (serialization errors).
    ///
    /// ```
    /// let err = wexel_json::from_str::<Vec<u8>>("[\n1,\nx]").unwrap_err();
    /// assert_eq!(err.line(), 3);
    /// ```
    pub fn line(&self) -> usize {
        self.inner.line
    }

    /// The column (in bytes, from 1) where the error occurred; 0 when the
    /// error has no position, or at the start of a line at end of input.
    ///
    /// ```
    /// let err = wexel_json::from_str::<Vec<u8>>("[1, 2 3]").unwrap_err();
    /// assert_eq!(err.column(), 7);
    /// ```
    pub fn column(&self) -> usize {
        self.inner.column
    }

    /// The kind of the error.
    ///
    /// ```
    /// use wexel_json::error::Category;
    ///
    /// let err = wexel_json::from_str::<String>("12").unwrap_err();
    /// assert_eq!(err.classify(), Category::Data);
    /// ```
    pub fn classify(&self) -> Category {
        match self.inner.code {
            ErrorCode::Message(_) => Category::Data,
            ErrorCode::Io(_) => Category::Io,
            ErrorCode::EofWhileParsingList
            | ErrorCode::EofWhileParsingObject
            | ErrorCode::EofWhileParsingString
            | ErrorCode::EofWhileParsingValue => Category::Eof,
            _ => Category::Syntax,
        }
    }

    /// Whether reading or writing the stream failed.
    ///
    /// ```
    /// struct Broken;
    /// impl std::io::Read for Broken {
    ///     fn read(&mut self, _: &mut [u8]) -> std::io::Result<usize> {
    ///         Err(std::io::ErrorKind::BrokenPipe.into())
    ///     }
    /// }
    /// let err = wexel_json::from_reader::<_, u8>(Broken).unwrap_err();
    /// assert!(err.is_io());
    /// ```
    pub fn is_io(&self) -> bool {
        self.classify() == Category::Io
    }

    /// Whether the input is not valid JSON.
    ///
    /// ```
    /// assert!(wexel_json::from_str::<u8>("01").unwrap_err().is_syntax());
    /// ```
    pub fn is_syntax(&self) -> bool {
        self.classify() == Category::Syntax
    }

    /// Whether the input does not fit the type being read (or a value
    /// cannot be written as JSON).
    ///
    /// ```
    /// assert!(wexel_json::from_str::<u8>("256").unwrap_err().is_data());
    /// ```
    pub fn is_data(&self) -> bool {
        self.classify() == Category::Data
    }

    /// Whether the input ended early, in the middle of a value.
    ///
    /// ```
    /// assert!(wexel_json::from_str::<String>("\"abc").unwrap_err().is_eof());
    /// ```
    pub fn is_eof(&self) -> bool {
        self.classify() == Category::Eof
    }
}

impl Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.inner.line == 0 {
            Display::fmt(&self.inner.code, f)
        } else {
            write!(
                f,
                "{} at line {} column {}",
                self.inner.code, self.inner.line, self.inner.column
            )
        }
    }
}

impl fmt::Debug for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "Error({:?}, line: {}, column: {})",
            self.inner.code.to_string(),
            self.inner.line,
            self.inner.column
        )
    }
}

impl std::error::Error for Error {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match &self.inner.code {
            ErrorCode::Io(err) => Some(err),
            _ => None,
        }
    }
}

impl From<Error> for io::Error {
    fn from(err: Error) -> io::Error {
        let kind = match err.classify() {
            Category::Eof => io::ErrorKind::UnexpectedEof,
            _ => io::ErrorKind::InvalidData,
        };
        let inner = *err.inner;
        match inner.code {
            ErrorCode::Io(io) => io,
            code => io::Error::new(
                kind,
                Error {
                    inner: Box::new(ErrorImpl { code, ..inner }),
                },
            ),
        }
    }
}

impl wexel::ser::Error for Error {
    fn custom<T: Display>(msg: T) -> Self {
        Error::message(msg.to_string())
    }
}

impl wexel::de::Error for Error {
    fn custom<T: Display>(msg: T) -> Self {
        Error::message(msg.to_string())
    }
}
