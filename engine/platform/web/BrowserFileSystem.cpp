#include "engine/platform/web/BrowserFileSystem.h"

#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/PlatformError.h"

namespace eng {

namespace {

// The browser's side: the data folder between emscripten's in-memory files and
// IndexedDB, in the records IDBFS writes (path keys, {timestamp, mode, contents}), so
// saves of every build read on. The folder is read in at the start by this file's own
// walk over every record: one that is not a file or folder of the data folder (no
// contents, no time, a key elsewhere, not a record at all) is set aside under a key of
// its own, kept as it was, named in one line, and the rest loads and saves as ever.
// Writes are this file's own, one transaction each, so that they can be checked, timed
// out and told: every write carries a generation (a record of its own beside the files);
// a tab whose generation is older than the stored one writes nothing and asks the page to
// load again (an old tab never writes its copy over newer progress). A write runs at a
// time; a request while one runs is folded into one more run after it.
EM_JS(void, tessora_storage_install, (), {
  if (Module.tessoraStorage) return;
  var STORE = 'FILE_DATA';
  var DB_VERSION = 21;  // IDBFS's, whose records these are
  var ASIDE = 'aside:';  // records set aside, never read as files again
  var s = Module.tessoraStorage = {
    dir: "", db: null, generation: 0, written: {}, running: false, again: false, stale: false, failing: false,
    setAside: [],      // the keys of the records set aside at the start
    timeoutMs: 4000,  // a write or the first read that takes longer has failed
    lastWriteMs: 0    // how long the last write took, start to end
  };
  var tell = function(what) { var f = Module['onTessora']; if (f) f(what); };
  var genKey = function() { return s.dir + '/.generation'; };
  var generationOf = function(entry) {
    var n = entry && entry.contents ? parseInt(new TextDecoder().decode(entry.contents), 10) : 0;
    return isFinite(n) ? n : 0;
  };
  // Every file and folder below the data folder with its time, the generation aside.
  var walk = function() {
    var out = {}, check = [s.dir];
    while (check.length) {
      var d = check.pop();
      FS.readdir(d).forEach(function(n) {
        if (n === '.' || n === '..') return;
        var p = d + '/' + n, st = FS.stat(p);
        if (FS.isDir(st.mode)) check.push(p);
        if (p !== genKey()) out[p] = {timestamp: st.mtime, mode: st.mode};
      });
    }
    return out;
  };
  var cannotSave = function(why) {
    if (!s.failing) console.warn('tessora: progress cannot be saved in this browser (' + why + '); play goes on');
    s.failing = true;
    tell('storage-failed');
  };
  // Why a record is no file or folder of the data folder, or null.
  var problem = function(key, value) {
    if (typeof key !== 'string') return 'a key that is no path';
    if (key.indexOf(s.dir + '/') !== 0) return 'a key outside ' + s.dir;
    if (key.slice(s.dir.length + 1).split('/').some(function(p) { return p === "" || p === '.' || p === '..'; }))
      return 'a key that is no plain path';
    if (!value || typeof value !== 'object') return 'not a record';
    if (!(value.timestamp instanceof Date) || !isFinite(value.timestamp.getTime())) return 'no time';
    if (typeof value.mode !== 'number' || !(FS.isDir(value.mode) || FS.isFile(value.mode))) return 'neither file nor folder';
    if (FS.isFile(value.mode) && !ArrayBuffer.isView(value.contents)) return 'no contents';
    return null;
  };
  // A good record into the in-memory folder, its folders first; why it cannot be, or null.
  var place = function(key, value) {
    try {
      var parts = key.split('/'), at = "";
      for (var i = 1; i < parts.length - 1; i++) {
        at += '/' + parts[i];
        if (!FS.analyzePath(at).exists) FS.mkdir(at);
      }
      if (FS.isDir(value.mode)) {
        if (!FS.analyzePath(key).exists) FS.mkdir(key, value.mode);
      } else {
        var c = value.contents;
        FS.writeFile(key, new Uint8Array(c.buffer, c.byteOffset, c.byteLength));
      }
      FS.chmod(key, value.mode);
      FS.utime(key, value.timestamp.getTime(), value.timestamp.getTime());
      return null;
    } catch (e) {
      return 'cannot be placed (' + (e.code || e.name || e) + ')';
    }
  };
  var label = function(key) {
    var k = typeof key === 'string' ? key : '(' + typeof key + ')';
    return JSON.stringify(k.length > 60 ? k.slice(0, 60) + '…' : k);
  };
  s.load = function(dir, done) {
    s.dir = dir;
    FS.mkdir(dir);
    var idb = null;
    try { idb = window.indexedDB || null; } catch (e) { idb = null; }
    if (!idb) { cannotSave('no IndexedDB'); done(); return; }
    var finished = false, bad = [];
    var finish = function(err) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (err) {
        s.db = null;  // what is stored is unknown: never written over
        cannotSave('reading it failed: ' + err);
      } else {
        if (bad.length) {
          s.setAside = bad.map(function(b) { return b.key; });
          console.error('tessora: ' + bad.length + (bad.length === 1 ? ' record' : ' records') + ' in IndexedDB ' +
            (bad.length === 1 ? 'is' : 'are') + ' no file of the data folder (' +
            bad.slice(0, 3).map(function(b) { return label(b.key) + ': ' + b.why; }).join('; ') +
            (bad.length > 3 ? '; and ' + (bad.length - 3) + ' more' : "") + '); set aside under "' + ASIDE + '…", saving goes on');
        }
        s.written = walk();
        try { s.generation = generationOf({contents: FS.readFile(genKey())}); } catch (e) { s.generation = 0; }
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
      }
      done();
    };
    var timer = setTimeout(function() { finish('no answer in ' + s.timeoutMs + ' ms'); }, s.timeoutMs);
    var read = function() {
      var tx = s.db.transaction([STORE], 'readwrite'), store = tx.objectStore(STORE), stamp = new Date().toISOString();
      store.openCursor().onsuccess = function(e) {
        var c = e.target.result;
        if (!c || finished) return;
        var key = c.key;
        if (typeof key !== 'string' || key.indexOf(ASIDE) !== 0) {
          var why = problem(key, c.value) || place(key, c.value);
          if (why) {
            bad.push({key: key, why: why});
            store.put({from: key, why: why, at: new Date(), record: c.value}, ASIDE + stamp + ' ' + bad.length);
            c.delete();
          }
        }
        c.continue();
      };
      tx.oncomplete = function() { finish(null); };
      tx.onabort = function() { finish(tx.error ? tx.error.name : 'aborted'); };
    };
    try {
      var req = idb.open(dir, DB_VERSION);
      req.onupgradeneeded = function(e) {
        var db = e.target.result, tx = e.target.transaction;
        var store = db.objectStoreNames.contains(STORE) ? tx.objectStore(STORE) : db.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onsuccess = function() {
        s.db = req.result;
        try { read(); } catch (e) { finish(e.name || String(e)); }
      };
      req.onerror = function(e) { e.preventDefault(); finish(req.error ? req.error.name : 'cannot open'); };
    } catch (e) {
      finish(e.name || e);
    }
  };
  s.flush = function() {
    if (!s.db || s.stale) return;
    if (s.running) { s.again = true; return; }
    var local = walk(), puts = [], dels = [];
    Object.keys(local).forEach(function(p) {
      var w = s.written[p];
      if (!w || w.timestamp.getTime() !== local[p].timestamp.getTime()) puts.push(p);
    });
    Object.keys(s.written).forEach(function(p) { if (!local[p]) dels.push(p); });
    s.running = true;
    var ended = false, next = s.generation, tx;
    var end = function(err) {
      if (ended) return;
      ended = true;
      clearTimeout(timer);
      s.running = false;
      if (s.stale) {
        tell('stale');
      } else if (err) {
        cannotSave(err);
      } else {
        if (next !== s.generation) s.lastWriteMs = performance.now() - started;
        s.generation = next;
        s.written = local;
        if (s.failing) { s.failing = false; tell('storage-ok'); }
      }
      if (s.again && !s.stale) { s.again = false; s.flush(); }
      else s.again = false;
    };
    var started = performance.now();
    var timer = setTimeout(function() {
      try { tx.abort(); } catch (e) {}
      end('no answer in ' + s.timeoutMs + ' ms');
    }, s.timeoutMs);
    try {
      tx = s.db.transaction([STORE], 'readwrite');
      var store = tx.objectStore(STORE);
      store.get(genKey()).onsuccess = function(e) {
        if (generationOf(e.target.result) > s.generation) {
          s.stale = true;
          tx.abort();
          return;
        }
        if (!puts.length && !dels.length) return;
        puts.forEach(function(p) {
          var st = local[p];
          store.put(FS.isDir(st.mode) ? {timestamp: st.timestamp, mode: st.mode}
                                      : {timestamp: st.timestamp, mode: st.mode, contents: FS.readFile(p)}, p);
        });
        dels.forEach(function(p) { store.delete(p); });
        next = s.generation + 1;
        store.put({timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(String(next))}, genKey());
        // Sent now: a page closing right after still gets it written.
        if (tx.commit) tx.commit();
      };
      tx.oncomplete = function() { end(null); };
      tx.onabort = function() { end(tx.error ? tx.error.name : 'aborted'); };
    } catch (e) {
      end(e.name || String(e));
    }
  };
});

EM_JS(void, tessora_storage_load, (const char* dir), {
  Module.tessoraStorage.load(UTF8ToString(dir), function() { Module._tessora_storage_loaded(); });
});

EM_JS(void, tessora_storage_flush, (), { Module.tessoraStorage.flush(); });

EM_JS(int, tessora_storage_was_set_aside, (const char* path), {
  var s = Module.tessoraStorage;
  return s && s.setAside.indexOf(UTF8ToString(path)) >= 0 ? 1 : 0;
});

EM_JS(int, tessora_storage_pending, (), {
  var s = Module.tessoraStorage;
  return s ? (s.running ? 1 : 0) + (s.again ? 1 : 0) : 0;
});

void (*gLoaded)() = nullptr;

bool InDataFolder(const std::string& path) {
  const std::string d = BrowserFileSystem::kDataFolder;
  return path.compare(0, d.size(), d) == 0 && (path.size() == d.size() || path[d.size()] == '/');
}

}  // namespace

void BrowserFileSystem::Load(void (*loaded)()) {
  gLoaded = loaded;
  tessora_storage_install();
  tessora_storage_load(kDataFolder);
}

void BrowserFileSystem::Flush() {
  tessora_storage_install();
  tessora_storage_flush();
}
int BrowserFileSystem::PendingFlushes() { return tessora_storage_pending(); }
bool BrowserFileSystem::WasSetAside(const std::string& path) { return tessora_storage_was_set_aside(path.c_str()) != 0; }

void BrowserFileSystem::WriteText(const std::string& path, const std::string& text) {
  PosixFileSystem::WriteText(path, text);
  if (InDataFolder(path)) Flush();
}

void BrowserFileSystem::WriteTextAtomic(const std::string& path, const std::string& text) {
  // Named as the desktop names its temporary files, so RemoveStaleTemporaries knows it.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string next = dir + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-XXXXXX";
  const int fd = ::mkstemp(next.data());
  if (fd < 0) throw PlatformError("cannot write " + path + ": " + std::strerror(errno));
  ::close(fd);
  try {
    PosixFileSystem::WriteText(next, text);
  } catch (const PlatformError&) {
    ::unlink(next.c_str());
    throw;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    ::unlink(next.c_str());
    throw PlatformError("cannot write " + path + ": " + std::strerror(err));
  }
  if (::rename(next.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(next.c_str());
    throw PlatformError("cannot write " + path + ": " + std::strerror(err));
  }
  if (InDataFolder(path)) Flush();
}

bool BrowserFileSystem::Remove(const std::string& path) {
  const bool removed = PosixFileSystem::Remove(path);
  if (removed && InDataFolder(path)) Flush();
  return removed;
}

void BrowserFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Exists(from)) ::unlink(to.c_str());
  PosixFileSystem::Rename(from, to);
  if (InDataFolder(from) || InDataFolder(to)) Flush();
}

std::string BrowserFileSystem::DefaultDataFolder() { return kDataFolder; }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void tessora_storage_loaded() {
  if (eng::gLoaded) eng::gLoaded();
}
