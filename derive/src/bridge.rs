//! Compiler tokens to the engine's flat buffer and back.
//!
//! The input is walked once: every token becomes a record, its text goes into one arena and
//! its span into a table whose index the record carries (index 0 is the call site). The
//! engine answers in the same form, naming spans only by those indices; a source-run record
//! holds call-site tokens as text, parsed in one call. Both walks use explicit stacks, so the
//! depth of the input never exhausts the native stack here.

use proc_macro::{token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span};
use proc_macro::{TokenStream, TokenTree};
use std::str::{self, FromStr};

use ffi::{self, Expansion, WexelRecord};

/// Runs one derive: encodes `input`, calls the engine and rebuilds its answer. A fault of the
/// engine becomes a panic carrying its message, which the compiler reports.
pub fn expand(derive: i32, input: TokenStream) -> TokenStream {
    let (expansion, spans) = answer(derive, input);
    rebuild(expansion.records(), expansion.text(), &spans)
}

/// Encodes `input` and runs the engine: its answer (still engine memory) and the span table
/// its records name. A fault of the engine becomes a panic carrying its message.
pub fn answer(derive: i32, input: TokenStream) -> (Expansion, Vec<Span>) {
    let encoded = Input::encode(input);
    let expansion = Expansion::run(derive, &encoded.records, &encoded.text);
    if !expansion.ok() {
        panic!("{}", String::from_utf8_lossy(expansion.text()));
    }
    (expansion, encoded.spans)
}

struct Input {
    records: Vec<WexelRecord>,
    text: String,
    spans: Vec<Span>,
}

impl Input {
    fn encode(stream: TokenStream) -> Input {
        let mut input = Input {
            records: Vec::new(),
            text: String::new(),
            spans: vec![Span::call_site()],
        };
        // The token iterators of the open groups, each with the span handle of its group.
        let mut stack: Vec<(token_stream::IntoIter, u32)> = vec![(stream.into_iter(), 0)];
        while let Some((tokens, _)) = stack.last_mut() {
            match tokens.next() {
                None => {
                    let (_, span) = stack.pop().expect("an open level");
                    if !stack.is_empty() {
                        input.push(ffi::GROUP_CLOSE, 0, 0, span);
                    }
                }
                Some(TokenTree::Group(group)) => {
                    let span = input.span(group.span());
                    let delim = match group.delimiter() {
                        Delimiter::Parenthesis => ffi::PAREN,
                        Delimiter::Brace => ffi::BRACE,
                        Delimiter::Bracket => ffi::BRACKET,
                        Delimiter::None => ffi::NONE,
                    };
                    input.push(ffi::GROUP_OPEN, delim, 0, span);
                    stack.push((group.stream().into_iter(), span));
                }
                Some(TokenTree::Ident(ident)) => {
                    let span = input.span(ident.span());
                    let text = ident.to_string();
                    match text.strip_prefix("r#") {
                        Some(name) => input.push_text(ffi::IDENT, 1, span, name),
                        None => input.push_text(ffi::IDENT, 0, span, &text),
                    }
                }
                Some(TokenTree::Punct(punct)) => {
                    let span = input.span(punct.span());
                    let joint = (punct.spacing() == Spacing::Joint) as u8;
                    // Every punctuation character the compiler produces is ASCII.
                    let ch = punct.as_char() as u32 as u8;
                    input.push(ffi::PUNCT, joint, ch, span);
                }
                Some(TokenTree::Literal(literal)) => {
                    let span = input.span(literal.span());
                    input.push_text(ffi::LITERAL, 0, span, &literal.to_string());
                }
            }
        }
        input
    }

    fn span(&mut self, span: Span) -> u32 {
        let handle = handle(self.spans.len());
        self.spans.push(span);
        handle
    }

    fn push(&mut self, kind: u8, flag: u8, ch: u8, span: u32) {
        self.records.push(WexelRecord {
            kind,
            flag,
            ch,
            reserved: 0,
            span,
            text_off: 0,
            text_len: 0,
        });
    }

    fn push_text(&mut self, kind: u8, flag: u8, span: u32, text: &str) {
        let off = handle(self.text.len());
        self.text.push_str(text);
        self.records.push(WexelRecord {
            kind,
            flag,
            ch: 0,
            reserved: 0,
            span,
            text_off: off,
            text_len: handle(text.len()),
        });
    }
}

fn handle(n: usize) -> u32 {
    if n > u32::MAX as usize {
        panic!("wexel_derive: derive input too large");
    }
    n as u32
}

/// One group being rebuilt: its delimiter and span, and its contents so far. Trees are
/// gathered into `trees`; a source run closes them into a stream and adds its own.
struct Level {
    delimiter: Delimiter,
    span: Span,
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
}

impl Level {
    fn new(delimiter: Delimiter, span: Span) -> Level {
        Level {
            delimiter,
            span,
            trees: Vec::new(),
            streams: Vec::new(),
        }
    }

    fn add_stream(&mut self, stream: TokenStream) {
        self.flush();
        self.streams.push(stream);
    }

    fn flush(&mut self) {
        if !self.trees.is_empty() {
            let trees = self.trees.drain(..);
            self.streams.push(trees.collect());
        }
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.flush();
        if self.streams.len() == 1 {
            return self.streams.pop().expect("one stream");
        }
        self.streams.into_iter().collect()
    }
}

fn rebuild(records: &[WexelRecord], text: &[u8], spans: &[Span]) -> TokenStream {
    let span_of = |handle: u32| match spans.get(handle as usize) {
        Some(span) => *span,
        None => panic!("wexel_derive: the engine named unknown span {}", handle),
    };
    let text_of = |r: &WexelRecord| {
        let start = r.text_off as usize;
        let bytes = start
            .checked_add(r.text_len as usize)
            .and_then(|end| text.get(start..end))
            .expect("wexel_derive: engine text out of range");
        str::from_utf8(bytes).expect("wexel_derive: engine text is not UTF-8")
    };
    let mut stack = vec![Level::new(Delimiter::None, Span::call_site())];
    for r in records {
        let tree = match r.kind {
            ffi::GROUP_OPEN => {
                let delimiter = match r.flag {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACE => Delimiter::Brace,
                    ffi::BRACKET => Delimiter::Bracket,
                    ffi::NONE => Delimiter::None,
                    d => panic!("wexel_derive: the engine sent delimiter {}", d),
                };
                stack.push(Level::new(delimiter, span_of(r.span)));
                continue;
            }
            ffi::GROUP_CLOSE => {
                if stack.len() < 2 {
                    panic!("wexel_derive: the engine closed a group it did not open");
                }
                let level = stack.pop().expect("an open group");
                let (delimiter, span) = (level.delimiter, level.span);
                let mut group = Group::new(delimiter, level.finish());
                group.set_span(span);
                TokenTree::Group(group)
            }
            ffi::IDENT => {
                let span = span_of(r.span);
                let name = text_of(r);
                TokenTree::Ident(if r.flag == 1 {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                })
            }
            ffi::PUNCT => {
                let spacing = if r.flag == 1 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(r.ch as char, spacing);
                punct.set_span(span_of(r.span));
                TokenTree::Punct(punct)
            }
            ffi::LITERAL => {
                let source = text_of(r);
                let mut literal = match Literal::from_str(source) {
                    Ok(literal) => literal,
                    Err(_) => panic!(
                        "wexel_derive: the engine sent an invalid literal {}",
                        source
                    ),
                };
                literal.set_span(span_of(r.span));
                TokenTree::Literal(literal)
            }
            ffi::SOURCE_RUN => {
                let source = text_of(r);
                let stream = match TokenStream::from_str(source) {
                    Ok(stream) => stream,
                    Err(_) => panic!("wexel_derive: the engine sent invalid source {}", source),
                };
                stack.last_mut().expect("a level").add_stream(stream);
                continue;
            }
            k => panic!("wexel_derive: the engine sent record kind {}", k),
        };
        stack.last_mut().expect("a level").trees.push(tree);
    }
    if stack.len() != 1 {
        panic!("wexel_derive: the engine left a group open");
    }
    stack.pop().expect("the top level").finish()
}
