// The imports of the browser layer (host.h): each forwards to Module.kelHost,
// which the worker of the page, or the test runner under node, provides.
mergeInto(LibraryManager.library, {
  kel_host_wait_output: function (read, seen) {
    Module['kelHost'].waitOutput(read, seen);
  },
  kel_host_read: function (buffer, capacity) {
    var got = Module['kelHost'].read(capacity);
    if (got === null) return 0;
    if (got === -1) return -1;
    HEAPU8.set(got, buffer);
    return got.length;
  },
  kel_host_arm_time_limit: function (ms, reached) {
    Module['kelHost'].armTimeLimit(ms, reached);
  },
  kel_host_report: function (lineNo) {
    Module['kelHost'].report(lineNo);
  },
  kel_host_clock: function () {
    return Date.now() + (typeof performance !== 'undefined' ? performance.now() % 1 : 0);
  },
});
