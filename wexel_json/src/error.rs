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
use std::sync::OnceLock;

/// An error of JSON serialization or deserialization.
///
/// Syntax errors, and data errors raised while reading input, carry a line
/// and a column (both counted from 1; the column counts bytes): a syntax
/// error the byte where the input stops being JSON, a data error the start
/// of the token it is about (the value of the wrong type, the key of an
/// unknown or repeated field, the `{` of an object that lacks a field, the
/// `[` of an array of the wrong length). A data error that arises once its
/// value was read whole points at that value's first character: for a value
/// buffered (for an internally or adjacently tagged or untagged enum, or a
/// flattened field) and read from the buffer afterwards, the first character
/// of the innermost object member around the error (the offending member
/// itself, or the object whose member lacks or is unknown, or the array
/// whose element is wrong), and otherwise of the buffered value; an untagged enum that matches
/// no variant is an error about its whole value, and the reasons it lists
/// carry no position. Errors inside arrays and objects also name the
/// [`path`](Error::path) to the value; through buffered input, read from
/// text or bytes, the path to the place the position names, and read through
/// an [`io::Read`](std::io::Read), which cannot look back, to the buffered
/// value.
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
    /// For an error raised without a position while replaying a buffered
    /// value: the reader's mark of that value (see `Read::content_mark`), which
    /// the deserializer turns into the line and column once the error comes
    /// out of it.
    mark: Option<u64>,
    /// Where the failing value lies, innermost step first: each container
    /// the error leaves adds its step as the error propagates, so nothing is
    /// recorded while the input is fine.
    path: Vec<Step>,
    /// `path` written out, made on the first call to [`Error::path`].
    rendered: OnceLock<Box<str>>,
}

/// One step of the path to a value: an object's key or an array's index.
pub(crate) enum Step {
    Key(Box<str>),
    Index(usize),
}

impl Step {
    /// Writes the step as it follows what comes before it (`first` when
    /// nothing does): `.name` (`name` alone first) for keys that are
    /// identifiers, `["any key"]` with JSON escapes for the others, `[3]`
    /// for indices.
    fn write(&self, out: &mut impl fmt::Write, first: bool) -> fmt::Result {
        match self {
            Step::Index(index) => write!(out, "[{}]", index),
            Step::Key(key) if is_identifier(key) => {
                if !first {
                    out.write_char('.')?;
                }
                out.write_str(key)
            }
            Step::Key(key) => {
                out.write_str("[\"")?;
                for c in key.chars() {
                    match c {
                        '"' => out.write_str("\\\"")?,
                        '\\' => out.write_str("\\\\")?,
                        '\n' => out.write_str("\\n")?,
                        '\r' => out.write_str("\\r")?,
                        '\t' => out.write_str("\\t")?,
                        c if c.is_control() => write!(out, "\\u{:04x}", u32::from(c))?,
                        c => out.write_char(c)?,
                    }
                }
                out.write_str("\"]")
            }
        }
    }
}

/// Whether a key can be written bare in a path: a letter or `_`, then
/// letters, digits and `_` (ASCII).
fn is_identifier(key: &str) -> bool {
    let mut bytes = key.bytes();
    matches!(bytes.next(), Some(b'a'..=b'z' | b'A'..=b'Z' | b'_'))
        && bytes.all(|b| b.is_ascii_alphanumeric() || b == b'_')
}

/// The steps of a path, outermost first, written out.
struct PathText<'a>(&'a [Step]);

impl Display for PathText<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        for (n, step) in self.0.iter().rev().enumerate() {
            step.write(f, n == 0)?;
        }
        Ok(())
    }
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
            inner: Box::new(ErrorImpl {
                code,
                line,
                column,
                mark: None,
                path: Vec::new(),
                rendered: OnceLock::new(),
            }),
        }
    }

    /// Adds the step that leads from a container to the value in which
    /// this error occurred, as the error leaves the container.
    #[cold]
    #[inline(never)]
    pub(crate) fn within(mut self, step: Step) -> Self {
        self.inner.path.push(step);
        self.inner.rendered = OnceLock::new();
        self
    }

    /// The mark of the buffered value this error is about, while it has
    /// neither a position nor a path yet: the error was raised once the value
    /// was buffered, and the path inside it is still to be added.
    pub(crate) fn buffered_mark(&self) -> Option<u64> {
        if self.inner.line == 0 && self.inner.path.is_empty() {
            self.inner.mark
        } else {
            None
        }
    }

    /// Adds `steps`, innermost first, as [`within`](Error::within) each.
    #[cold]
    pub(crate) fn within_steps(mut self, steps: Vec<Step>) -> Self {
        if !steps.is_empty() {
            self.inner.path.extend(steps);
            self.inner.rendered = OnceLock::new();
        }
        self
    }

    /// [`within`](Error::within) an object's value, under `key`.
    #[cold]
    #[inline(never)]
    pub(crate) fn within_key(self, key: &str) -> Self {
        self.within(Step::Key(key.into()))
    }

    /// [`within`](Error::within) an array's element at `index`.
    #[cold]
    #[inline(never)]
    pub(crate) fn within_index(self, index: usize) -> Self {
        self.within(Step::Index(index))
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

    /// [`fix_position`](Error::fix_position), but an error that carries the
    /// mark of the buffered value it is about is positioned there, by
    /// `at_mark`.
    pub(crate) fn fix_position_or_mark(
        mut self,
        at_mark: impl FnOnce(u64) -> (usize, usize),
        position: impl FnOnce() -> (usize, usize),
    ) -> Self {
        if self.inner.line == 0 {
            let (line, column) = match self.inner.mark.take() {
                Some(mark) => at_mark(mark),
                None => position(),
            };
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

    /// The path from the top of the input to the value where the error
    /// occurred, when the error occurred inside an array or an object:
    /// object keys as written (`name`, or `["not an identifier"]` with
    /// JSON escapes, where a key is not letters, digits and `_` starting
    /// with a letter or `_`) and array indices in brackets. `None` for
    /// errors in the top-level value itself and for serialization errors.
    ///
    /// ```
    /// use std::collections::BTreeMap;
    ///
    /// type Widgets = BTreeMap<String, Vec<BTreeMap<String, u8>>>;
    /// let text = r#"{"widgets": [{"size": 1}, {"size": "x"}]}"#;
    /// let err = wexel_json::from_str::<Widgets>(text).unwrap_err();
    /// assert_eq!(err.path(), Some("widgets[1].size"));
    /// assert_eq!(
    ///     err.to_string(),
    ///     "invalid type: string \"x\", expected u8 at widgets[1].size line 1 column 36"
    /// );
    ///
    /// let err = wexel_json::from_str::<Widgets>(r#"{"a.b": [true]}"#).unwrap_err();
    /// assert_eq!(err.path(), Some(r#"["a.b"][0]"#));
    ///
    /// assert_eq!(wexel_json::from_str::<u8>("true").unwrap_err().path(), None);
    /// ```
    pub fn path(&self) -> Option<&str> {
        if self.inner.path.is_empty() {
            return None;
        }
        let rendered = self
            .inner
            .rendered
            .get_or_init(|| PathText(&self.inner.path).to_string().into_boxed_str());
        Some(rendered)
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

/// `{message}`, then ` at {path}` when the error lies inside an array or
/// an object, then ` line {L} column {C}` when it has a position (with
/// ` at` before it when there is no path).
impl Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        Display::fmt(&self.inner.code, f)?;
        let path = &self.inner.path;
        if !path.is_empty() {
            write!(f, " at {}", PathText(path))?;
        }
        if self.inner.line != 0 {
            if path.is_empty() {
                f.write_str(" at")?;
            }
            write!(f, " line {} column {}", self.inner.line, self.inner.column)?;
        }
        Ok(())
    }
}

impl fmt::Debug for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Error({:?}", self.inner.code.to_string())?;
        if let Some(path) = self.path() {
            write!(f, ", path: {:?}", path)?;
        }
        write!(
            f,
            ", line: {}, column: {})",
            self.inner.line, self.inner.column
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

    /// Keeps the mark of the buffered value the error is about, the innermost
    /// one given, for an error that has no position yet.
    #[cold]
    fn wexel_private_at_mark(mut self, mark: u64) -> Self {
        if self.inner.line == 0 && self.inner.mark.is_none() {
            self.inner.mark = Some(mark);
        }
        self
    }
}
