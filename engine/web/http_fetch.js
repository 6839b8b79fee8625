// The browser's side of HttpClient (web/http_client_web.cpp): one fetch() per post, its answer
// read up to the size limit and handed to sw_http_finished, on the page's own thread.
mergeInto(LibraryManager.library, {
  $swHttp: {
    controllers: {},
    // A copy of a JS string in the module's memory, for the C side to free.
    text: function(s) {
      var length = lengthBytesUTF8(s) + 1;
      var ptr = Module['_malloc'](length);
      stringToUTF8(s, ptr, length);
      return ptr;
    },
  },

  sw_http_start__deps: ['$swHttp'],
  sw_http_start: function(fetchId, urlPtr, bodyPtr, bodyLength, totalMs, maxBytes) {
    var url = UTF8ToString(urlPtr);
    var body = HEAPU8.slice(bodyPtr, bodyPtr + bodyLength);
    var controller = new AbortController();
    var why = '';
    var timer = setTimeout(function() {
      why = 'no answer within ' + totalMs + ' ms';
      controller.abort();
    }, totalMs);
    swHttp.controllers[fetchId] = controller;

    var finish = function(status, bytes, error) {
      clearTimeout(timer);
      if (!(fetchId in swHttp.controllers)) return;  // cancelled: its client is gone
      delete swHttp.controllers[fetchId];
      var bodyPtr = 0;
      var length = 0;
      if (bytes && bytes.length > 0) {
        length = bytes.length;
        bodyPtr = Module['_malloc'](length);
        HEAPU8.set(bytes, bodyPtr);
      }
      var errorPtr = error ? swHttp.text(error) : 0;
      Module['_sw_http_finished'](fetchId, status, bodyPtr, length, errorPtr);
    };

    // Reads the answer chunk by chunk, so a larger one than the limit is dropped as it comes.
    var readAll = function(response) {
      var reader = response.body ? response.body.getReader() : null;
      if (!reader) return response.arrayBuffer().then(function(b) { return new Uint8Array(b); });
      var chunks = [];
      var total = 0;
      var next = function() {
        return reader.read().then(function(part) {
          if (part.done) {
            var all = new Uint8Array(total);
            var at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            return all;
          }
          total += part.value.length;
          if (total > maxBytes) {
            why = 'answer larger than ' + maxBytes + ' bytes';
            controller.abort();
            throw new Error(why);
          }
          chunks.push(part.value);
          return next();
        });
      };
      return next();
    };

    fetch(url, {
      method: 'POST',
      body: body,
      headers: {'Content-Type': 'application/x-www-form-urlencoded'},
      credentials: 'same-origin',
      cache: 'no-store',
      redirect: 'error',
      signal: controller.signal,
    }).then(function(response) {
      return readAll(response).then(function(bytes) { finish(response.status, bytes, ''); });
    }).catch(function(e) {
      finish(0, null, why || (e && e.message) || 'network error');
    });
  },

  sw_http_cancel__deps: ['$swHttp'],
  sw_http_cancel: function(fetchId) {
    var controller = swHttp.controllers[fetchId];
    if (!controller) return;
    delete swHttp.controllers[fetchId];
    controller.abort();
  },
});
