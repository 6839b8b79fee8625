// The app's documents folder in a browser: /documents, kept in the browser's IndexedDB. It is
// read before the app starts, and written back after every change: a save is a write of a
// temporary file and a rename, so the copy starts once the page's current task is done, and a
// change made while one copy runs is copied again after it (never two copies at once).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var dir = '/documents';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);

  var copying = false;
  var again = false;
  var copy = function() {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function(error) {
      copying = false;
      if (error) console.warn('documents: cannot keep ' + dir + ' in IndexedDB: ' + error);
      if (again) { again = false; copy(); }
    });
  };
  var scheduled = false;
  var changed = function(path) {
    if (path.indexOf(dir + '/') !== 0 || scheduled) return;
    scheduled = true;
    setTimeout(function() { scheduled = false; copy(); }, 0);
  };
  // The C library's writes, renames and removals all go through these three.
  var watch = function(name, pathOf) {
    var original = FS[name];
    FS[name] = function() {
      var result = original.apply(FS, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  };
  watch('write', function(stream) { return stream.path || ''; });
  watch('rename', function(from, to) { return to; });
  watch('unlink', function(path) { return path; });

  addRunDependency('documents');
  FS.syncfs(true, function(error) {
    if (error) console.warn('documents: cannot read ' + dir + ' from IndexedDB: ' + error);
    removeRunDependency('documents');
  });
});
