//! Runs jobs in parallel within the tokens of cargo's jobserver.
//!
//! The build script holds one implicit token: one job can always run, so all the work can
//! finish without the jobserver. Each further job runs on a token, one byte read from the
//! jobserver and written back (the same byte) when the job ends. A helper thread reads
//! tokens, blocking, and only while a job is waiting for one; the jobs never wait on the
//! helper, so a jobserver that gives nothing more (or cannot be read) only makes the build
//! serial. Tokens a finished job held are passed to the next job or written back at once.

use std::fs::File;
use std::io::{self, Read, Write};
use std::sync::{Arc, Condvar, Mutex, MutexGuard};
use std::thread;
use std::time::Duration;

use super::plan::Jobserver;

/// An open jobserver: where tokens are read and where they are written back.
pub struct Client {
    read: Handle,
    write: Handle,
}

/// A file of the jobserver. Descriptors inherited from cargo are never closed: they are not
/// this process's to close, and a closed number could be reused by another file while a
/// read on it is pending.
enum Handle {
    Owned(File),
    Inherited(std::mem::ManuallyDrop<File>),
}

impl Handle {
    fn file(&self) -> &File {
        match self {
            Handle::Owned(file) => file,
            Handle::Inherited(file) => file,
        }
    }
}

impl Client {
    /// Opens `jobserver`, checking that inherited descriptors are pipes.
    pub fn open(jobserver: &Jobserver) -> io::Result<Client> {
        match jobserver {
            Jobserver::Fifo(path) => {
                let file = File::options().read(true).write(true).open(path)?;
                let write = file.try_clone()?;
                Ok(Client {
                    read: Handle::Owned(file),
                    write: Handle::Owned(write),
                })
            }
            Jobserver::Pipe(read, write) => Ok(Client {
                read: inherited(*read)?,
                write: inherited(*write)?,
            }),
            Jobserver::Unusable(auth) => Err(io::Error::new(
                io::ErrorKind::Unsupported,
                format!("jobserver `{}` is not supported", auth),
            )),
        }
    }

    /// Takes a token, waiting until one is free.
    fn acquire(&self) -> io::Result<u8> {
        let mut byte = [0u8];
        loop {
            match self.read.file().read(&mut byte) {
                Ok(1) => return Ok(byte[0]),
                Ok(_) => {
                    return Err(io::Error::new(
                        io::ErrorKind::UnexpectedEof,
                        "the jobserver was closed",
                    ))
                }
                Err(e) if e.kind() == io::ErrorKind::Interrupted => {}
                // A descriptor another process made non-blocking: poll gently.
                Err(e) if e.kind() == io::ErrorKind::WouldBlock => {
                    thread::sleep(Duration::from_millis(10));
                }
                Err(e) => return Err(e),
            }
        }
    }

    /// Gives a token back.
    fn release(&self, token: u8) {
        // If the jobserver cannot be written there is nobody left to give the token to.
        let _ = self.write.file().write_all(&[token]);
    }
}

#[cfg(unix)]
fn inherited(fd: i32) -> io::Result<Handle> {
    use std::os::unix::fs::FileTypeExt;
    use std::os::unix::io::FromRawFd;
    // Only a descriptor that is open and a pipe can be a jobserver; anything else (cargo did
    // not pass it down, or the number is now another file) is not touched.
    let path = format!("/dev/fd/{}", fd);
    if !std::fs::metadata(&path)?.file_type().is_fifo() {
        return Err(io::Error::new(
            io::ErrorKind::InvalidInput,
            format!("descriptor {} is not a pipe", fd),
        ));
    }
    // SAFETY: the descriptor is open (checked above) and was inherited for this purpose; the
    // `File` is never dropped, so it is never closed here, and it is only read and written.
    let file = unsafe { File::from_raw_fd(fd) };
    Ok(Handle::Inherited(std::mem::ManuallyDrop::new(file)))
}

#[cfg(not(unix))]
fn inherited(fd: i32) -> io::Result<Handle> {
    Err(io::Error::new(
        io::ErrorKind::Unsupported,
        format!("inherited jobserver descriptor {} on this platform", fd),
    ))
}

/// What a job runs on.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
enum Slot {
    /// The build script's own token.
    Implicit,
    /// A token read from the jobserver.
    Token(u8),
    /// No jobserver: only the job limit counts.
    Free,
}

struct State<R> {
    /// Whether a job waits for a token (the helper reads one only then).
    wanted: bool,
    /// No more tokens are wanted: the helper gives back what it reads and stops.
    closed: bool,
    /// Tokens read and not yet given to a job.
    tokens: Vec<u8>,
    /// Jobs that ended, with the slot they ran on.
    finished: Vec<(usize, Slot, R)>,
    /// Tokens read in total (reported for diagnostics).
    acquired: usize,
}

struct Shared<R> {
    state: Mutex<State<R>>,
    changed: Condvar,
}

impl<R> Shared<R> {
    fn lock(&self) -> MutexGuard<'_, State<R>> {
        self.state.lock().unwrap_or_else(|e| e.into_inner())
    }
}

/// The results of `run_all`.
pub struct Report<R> {
    /// One result per job, in job order; `None` for jobs not started after a failure.
    pub results: Vec<Option<R>>,
    /// The most jobs that ran at once.
    pub peak: usize,
    /// Tokens read from the jobserver.
    pub tokens: usize,
}

/// Runs `run` on each of `jobs` (in order, at most `limit` at once, and with a `client`
/// only as far as its tokens allow). After a result for which `failed` holds no more jobs
/// start. Every token read is written back before this returns, or by the helper thread as
/// soon as its pending read completes.
pub fn run_all<J, R>(
    jobs: &[J],
    limit: usize,
    client: Option<Arc<Client>>,
    run: impl Fn(&J) -> R + Sync,
    failed: impl Fn(&R) -> bool,
) -> Report<R>
where
    J: Sync,
    R: Send + 'static,
{
    let shared = Arc::new(Shared {
        state: Mutex::new(State {
            wanted: false,
            closed: false,
            tokens: Vec::new(),
            finished: Vec::new(),
            acquired: 0,
        }),
        changed: Condvar::new(),
    });
    // The helper outlives this call if it is blocked reading when the work is done; it is
    // not joined for that reason.
    if let Some(client) = &client {
        let (client, shared) = (Arc::clone(client), Arc::clone(&shared));
        thread::spawn(move || helper(&client, &shared));
    }

    let limit = limit.max(1);
    let run = &run;
    let mut results: Vec<Option<R>> = (0..jobs.len()).map(|_| None).collect();
    let mut peak = 0;
    thread::scope(|scope| {
        let mut next = 0;
        let mut running = 0;
        let mut implicit_free = true;
        let mut stop = false;
        let mut state = shared.lock();
        loop {
            let pending = !stop && next < jobs.len();
            while pending && next < jobs.len() && running < limit {
                let slot = if implicit_free {
                    implicit_free = false;
                    Slot::Implicit
                } else if client.is_none() {
                    Slot::Free
                } else if let Some(token) = state.tokens.pop() {
                    Slot::Token(token)
                } else {
                    break;
                };
                let index = next;
                let shared = &shared;
                scope.spawn(move || {
                    let result = run(&jobs[index]);
                    let mut state = shared.lock();
                    state.finished.push((index, slot, result));
                    shared.changed.notify_all();
                });
                next += 1;
                running += 1;
                peak = peak.max(running);
            }
            let pending = !stop && next < jobs.len();
            // Tokens no job can use go back at once, for other jobs of the build.
            if !pending || running >= limit {
                if let Some(client) = &client {
                    for token in state.tokens.drain(..) {
                        client.release(token);
                    }
                }
            }
            state.wanted = pending && running < limit;
            shared.changed.notify_all();
            if running == 0 && !pending {
                break;
            }
            state = shared
                .changed
                .wait(state)
                .unwrap_or_else(|e| e.into_inner());
            for (index, slot, result) in std::mem::take(&mut state.finished) {
                running -= 1;
                match slot {
                    Slot::Implicit => implicit_free = true,
                    Slot::Token(token) => state.tokens.push(token),
                    Slot::Free => {}
                }
                stop |= failed(&result);
                results[index] = Some(result);
            }
        }
        state.closed = true;
        state.wanted = false;
        if let Some(client) = &client {
            for token in state.tokens.drain(..) {
                client.release(token);
            }
        }
        shared.changed.notify_all();
    });
    let tokens = shared.lock().acquired;
    Report {
        results,
        peak,
        tokens,
    }
}

/// Reads a token whenever a job waits for one, until the work is done or the jobserver
/// fails (then the jobs go on with the tokens they have).
fn helper<R>(client: &Client, shared: &Shared<R>) {
    loop {
        {
            let mut state = shared.lock();
            while !state.closed && !state.wanted {
                state = shared
                    .changed
                    .wait(state)
                    .unwrap_or_else(|e| e.into_inner());
            }
            if state.closed {
                return;
            }
        }
        let token = client.acquire();
        let mut state = shared.lock();
        match token {
            Ok(token) if state.closed => {
                client.release(token);
                return;
            }
            Ok(token) => {
                state.acquired += 1;
                state.tokens.push(token);
                // One token per request: the scheduler asks again if a job still waits.
                state.wanted = false;
                shared.changed.notify_all();
            }
            Err(_) => return,
        }
    }
}
