//! How the engine is compiled: the jobserver cargo offers, how many compilers may run, and
//! how the sources are grouped into unity units. Pure functions of their inputs.

use std::path::PathBuf;

/// The jobserver named in `CARGO_MAKEFLAGS`.
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum Jobserver {
    /// `--jobserver-auth=fifo:PATH`: a named pipe, opened for reading and writing.
    Fifo(PathBuf),
    /// `--jobserver-auth=R,W` (older: `--jobserver-fds=R,W`): inherited pipe descriptors.
    Pipe(i32, i32),
    /// Anything else, e.g. the semaphore name make and cargo use on Windows, or descriptors
    /// make marks as closed (negative): not usable here.
    Unusable(String),
}

/// The jobserver in make-style flags. The last `--jobserver-auth=` wins, as with make; the
/// older `--jobserver-fds=` counts only without one.
pub fn parse_makeflags(flags: &str) -> Option<Jobserver> {
    let mut auth = None;
    let mut fds = None;
    for word in flags.split_whitespace() {
        if let Some(value) = word.strip_prefix("--jobserver-auth=") {
            auth = Some(value);
        } else if let Some(value) = word.strip_prefix("--jobserver-fds=") {
            fds = Some(value);
        }
    }
    let value = auth.or(fds)?;
    if let Some(path) = value.strip_prefix("fifo:") {
        return Some(if path.is_empty() {
            Jobserver::Unusable(value.to_string())
        } else {
            Jobserver::Fifo(PathBuf::from(path))
        });
    }
    let pipe = value.split_once(',').and_then(|(r, w)| {
        let r = r.parse::<i32>().ok()?;
        let w = w.parse::<i32>().ok()?;
        (r >= 0 && w >= 0).then_some(Jobserver::Pipe(r, w))
    });
    Some(pipe.unwrap_or_else(|| Jobserver::Unusable(value.to_string())))
}

/// How many compilers may run at once.
///
/// With a usable jobserver the tokens decide at run time; this is the most there can be,
/// cargo's job count (`NUM_JOBS`). A jobserver that is named but cannot be used leaves only
/// the build script's own token: one. Without a jobserver, `NUM_JOBS` is the only
/// information (one if not even that).
pub fn parallelism(jobserver: Option<bool>, num_jobs: Option<usize>) -> usize {
    match jobserver {
        Some(true) | None => num_jobs.unwrap_or(1).max(1),
        Some(false) => 1,
    }
}

/// The most units worth splitting the engine into. The files share most of their headers
/// and template instantiations, which every unit compiles again: the total compile time
/// grows with each unit (CPU seconds with g++ 12: 23.7 for one unit, 27.9 for 2, 29 to 36
/// for 4, 33 to 40 for 5, 37 to 40 for 6, 39 to 48 for 8, 60.4 for 15), while the time to
/// the last object, each unit on its own core, stops falling at 4 units (8.0 to 10.4 s; 7.9
/// to 10.2 s for 5, 8.7 to 12.0 s for 6, 7.9 to 11.5 s for 8, on a shared machine). More
/// units than compilers do not pay either: 4 units two at a time took 19.1 s against 14.2 s
/// for 2 units, 2 units one at a time 28.2 s against 23.7 s for one.
pub const MAX_UNITS: usize = 4;

/// How hard a source is optimised. Nearly all of a derive's time goes to the C interface, the
/// tokens, the quote builder, the lexer, the printer and the parser's primitives (98% of the
/// instructions of a 10-field struct's two derives, counted with `perf`); the model, the
/// attribute reader, the checks, the generators and the rest of the parser run little of it.
/// Those compile at `-Og` instead of `-O1`: 11 s instead of 17 s of CPU with g++ 12, for 5%
/// more instructions per derive (10 and 1,000 fields alike), while the hot sources alone take
/// 6 s at `-O1`.
#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub enum Tier {
    /// Optimised for speed: where a derive spends its time.
    Hot,
    /// Optimised lightly, for a quicker build.
    Cold,
}

/// The hot sources, relative to the engine's `src` with `/` separators.
pub const HOT_SOURCES: &[&str] = &[
    "bridge.cpp",
    "syntax/error.cpp",
    "syntax/lexer.cpp",
    "syntax/parse.cpp",
    "syntax/print.cpp",
    "syntax/quote.cpp",
    "syntax/token.cpp",
    "syntax/utf8.cpp",
];

/// The rest of the parser (paths, types, items, expressions), which also runs on every derive.
/// With exactly two units the hot and the cold one compile side by side, and the cold one takes
/// longer (g++ 12, one core each: 3.6 s against 6.0 s); these sources then join the hot unit, at
/// `-O1`, so that both end closer together (5.3 s and 5.4 s). The build takes 0.6 s less to its
/// last object, and 1.2 s more CPU, which is why a build of one unit, or of more than two, keeps
/// them cold. Since the light sources shrank again the expression parser stays cold and the
/// literal parser joins instead: with the expressions the hot unit took 24.4 G compiler
/// instructions and the cold one 22.2 G, with the literals 23.0 G and 23.0 G (0.6 G fewer in
/// all).
pub const BALANCE_SOURCES: &[&str] = &[
    "syntax/parse_lit.cpp",
    "syntax/parse_item.cpp",
    "syntax/parse_path.cpp",
    "syntax/parse_type.cpp",
];

/// The tier of a source given by its path relative to the engine's `src` (either separator).
pub fn tier_of(relative: &str) -> Tier {
    let relative = relative.replace('\\', "/");
    if HOT_SOURCES.contains(&relative.as_str()) {
        Tier::Hot
    } else {
        Tier::Cold
    }
}

/// The tier of a source in a build of `count` units (see `unit_count`): its own tier, except
/// that the `BALANCE_SOURCES` are hot when there are exactly two units.
pub fn tier_in(relative: &str, count: usize) -> Tier {
    if count == 2 && BALANCE_SOURCES.contains(&relative.replace('\\', "/").as_str()) {
        Tier::Hot
    } else {
        tier_of(relative)
    }
}

/// The units to compile, each with its tier: the hot sources as one unit, the cold ones split
/// into the rest of `count` (at least one) by directory (see `split_grouped`), heaviest first
/// within each tier, the hot unit first. Tiers never share a unit, so there are two units even
/// when `count` is one: compiled one after the other they still take less than one unit at
/// `-O1`. Sources are named by their path relative to the engine's `src`.
pub fn plan_units<T: Ord + Clone + AsRef<str>>(
    sources: &[(T, u64, Tier)],
    count: usize,
) -> Vec<(Tier, Vec<T>)> {
    let of = |tier: Tier| -> Vec<(T, u64)> {
        sources
            .iter()
            .filter(|s| s.2 == tier)
            .map(|s| (s.0.clone(), s.1))
            .collect()
    };
    let (hot, cold) = (of(Tier::Hot), of(Tier::Cold));
    let cold_count = if hot.is_empty() {
        count
    } else {
        count.saturating_sub(1)
    };
    let mut units: Vec<(Tier, Vec<T>)> = split_units(&hot, 1)
        .into_iter()
        .map(|files| (Tier::Hot, files))
        .collect();
    units.extend(
        split_grouped(&cold, cold_count.max(1))
            .into_iter()
            .map(|files| (Tier::Cold, files)),
    );
    units
}

/// How many unity units to compile: one per compiler that may run (more units than
/// compilers or cores only compile the shared headers more often), at most `MAX_UNITS` and
/// at most one per source.
pub fn unit_count(parallelism: usize, cores: usize, sources: usize) -> usize {
    parallelism.min(cores).min(MAX_UNITS).min(sources).max(1)
}

/// The group of a source given by its path relative to the engine's `src` (either
/// separator): its first directory, or its own stem for a file at the top, so that `de.cpp`
/// joins `de/*.cpp`.
pub fn group_of(relative: &str) -> &str {
    let first = relative.split(['/', '\\']).next().unwrap_or(relative);
    first.strip_suffix(".cpp").unwrap_or(first)
}

/// Splits `sources` (relative path and size) into `count` units of about equal size, keeping
/// each group (`group_of`) in one unit where it fits: sources of one directory share most of
/// their headers and template instantiations, which a unit compiles once however many of its
/// sources use them. Split by directory, the engine's three light units took 2% fewer
/// compiler instructions than split by size alone (g++ 12), and they came out more even.
/// A group of more than one and a half even shares (an even share: the total over `count`,
/// rounded up) is split by size into its number of shares, rounded: a group a little over a
/// share is worth more whole than evenly spread. The groups, or their shares, then go largest
/// first to the lightest unit (the first on ties). Units are returned heaviest first, files in
/// path order within each; the result depends only on the sources and `count`.
pub fn split_grouped<T: Ord + Clone + AsRef<str>>(
    sources: &[(T, u64)],
    count: usize,
) -> Vec<Vec<T>> {
    let count = count.max(1);
    let total: u64 = sources.iter().map(|s| s.1).sum();
    let share = total.div_ceil(count as u64).max(1);
    let mut groups: std::collections::BTreeMap<&str, Vec<(T, u64)>> = Default::default();
    for (source, size) in sources {
        groups
            .entry(group_of(source.as_ref()))
            .or_default()
            .push((source.clone(), *size));
    }
    // The pieces to place, each with its size.
    let mut pieces: Vec<(u64, Vec<T>)> = Vec::new();
    for files in groups.into_values() {
        let size: u64 = files.iter().map(|f| f.1).sum();
        let parts = ((size + share / 2) / share).max(1) as usize;
        if parts == 1 {
            pieces.push((size, files.into_iter().map(|f| f.0).collect()));
        } else {
            pieces.extend(place(singletons(&files), parts));
        }
    }
    place(pieces, count)
        .into_iter()
        .map(|unit| unit.1)
        .collect()
}

/// Each source as a piece of its own for [`place`].
fn singletons<T: Clone>(sources: &[(T, u64)]) -> Vec<(u64, Vec<T>)> {
    sources
        .iter()
        .map(|(source, size)| (*size, vec![source.clone()]))
        .collect()
}

/// Places `pieces` (size and files) into `count` units: largest first (by files on ties),
/// each to the lightest unit (the first on ties). Units come back with their sizes, heaviest
/// first, files in path order within each; empty ones are left out.
fn place<T: Ord + Clone>(mut pieces: Vec<(u64, Vec<T>)>, count: usize) -> Vec<(u64, Vec<T>)> {
    for piece in &mut pieces {
        piece.1.sort();
    }
    pieces.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));
    let mut units: Vec<(u64, Vec<T>)> = vec![(0, Vec::new()); count.max(1)];
    for (size, files) in pieces {
        let lightest = units
            .iter_mut()
            .min_by_key(|unit| unit.0)
            .expect("at least one unit");
        lightest.0 += size;
        lightest.1.extend(files);
    }
    units.retain(|unit| !unit.1.is_empty());
    // A stable sort: equal units keep their order.
    units.sort_by_key(|unit| std::cmp::Reverse(unit.0));
    for unit in &mut units {
        unit.1.sort();
    }
    units
}

/// Splits `sources` (path and size) into `count` units of about equal size: largest files
/// first, each to the lightest unit (the first on ties). Units are returned heaviest first,
/// so that the longest compilation starts first; within a unit the files are in path order.
/// The result depends only on the sources and `count`.
pub fn split_units<T: Ord + Clone>(sources: &[(T, u64)], count: usize) -> Vec<Vec<T>> {
    place(singletons(sources), count)
        .into_iter()
        .map(|unit| unit.1)
        .collect()
}
