// C-callable glue of the browser build (an Emscripten JS library): the save codec's MD5 (js-md5) and
// Triple DES (des.js), bundled as `hoopstackCrypto` by web/tools/bundle_crypto.mjs and put ahead of this
// code in the page's script, and the sound effects' Web Audio output.
mergeInto(LibraryManager.library, {
  hoopstack_md5: function (bytes, length, digest) {
    try {
      var out = hoopstackCrypto.md5.array(HEAPU8.subarray(bytes, bytes + length));
      if (out.length !== 16) return 1;
      HEAPU8.set(out, digest);
      return 0;
    } catch (e) {
      return 1;
    }
  },

  // Two-key Triple DES (K3 = K1), ECB, PKCS#7 padding checked as OpenSSL checks it.
  // 0: done; 1: the library would not start; 2: the input's length or its padding is wrong (decrypting).
  hoopstack_des_ede: function (key, input, length, encrypt, output, outputLength) {
    var cipher;
    try {
      var k = Array.from(HEAPU8.subarray(key, key + 16));
      cipher = hoopstackCrypto.EDE.create({ type: encrypt ? "encrypt" : "decrypt", key: k.concat(k.slice(0, 8)),
                                            padding: false });
    } catch (e) {
      return 1;
    }
    var data = Array.from(HEAPU8.subarray(input, input + length));
    if (encrypt) {
      var pad = 8 - (length % 8);
      for (var i = 0; i < pad; ++i) data.push(pad);
    } else if (length === 0 || length % 8 !== 0) {
      return 2;
    }
    var out = cipher.final(data);
    if (!encrypt) {
      var last = out[out.length - 1];
      if (last < 1 || last > 8) return 2;
      for (var j = out.length - last; j < out.length; ++j) if (out[j] !== last) return 2;
      out = out.slice(0, out.length - last);
    }
    HEAPU8.set(out, output);
    HEAPU32[outputLength >> 2] = out.length;
    return 0;
  },

  // ---- sound effects (engine/platform/web_audio.h) ----
  // The effects' samples are copied out of the program's memory once; the AudioContext is made on the
  // first touch, click or key, as browsers allow, and resumed on any later one should the browser have
  // suspended it. Module.hoopstackAudio is for the page's scripts and tests.
  $hoopstackAudio: {
    clips: [], rate: 48000, maxVoices: 12, context: null, buffers: null, limiter: null, voices: [], played: 0,
    failed: false,
  },

  $hoopstackAudioStart__deps: ["$hoopstackAudio"],
  $hoopstackAudioStart: function () {
    var a = hoopstackAudio;
    var Context = typeof window !== "undefined" && (window.AudioContext || window.webkitAudioContext);
    if (!Context || a.failed) return;
    try {
      if (!a.context) {
        var context = new Context();
        // A limiter: a hard knee just under full scale, a high ratio and a fast attack.
        var limiter = context.createDynamicsCompressor();
        limiter.threshold.value = -3;
        limiter.knee.value = 0;
        limiter.ratio.value = 20;
        limiter.attack.value = 0.002;
        limiter.release.value = 0.08;
        limiter.connect(context.destination);
        a.buffers = a.clips.map(function (clip) {
          var buffer = context.createBuffer(1, clip.length, a.rate);
          buffer.getChannelData(0).set(clip);
          return buffer;
        });
        a.limiter = limiter;
        a.context = context;
      }
      if (a.context.state !== "running") a.context.resume().catch(function () {});
    } catch (e) {
      a.failed = true;
      console.warn("hoopstack: no sound in this browser (" + e.message + "); the game plays silently");
    }
  },

  hoopstack_audio_load__deps: ["$hoopstackAudio", "$hoopstackAudioStart"],
  hoopstack_audio_load: function (samples, offsets, lengths, count, rate, voices) {
    var a = hoopstackAudio;
    a.rate = rate;
    a.maxVoices = voices;
    a.clips = [];
    for (var i = 0; i < count; ++i) {
      var first = (samples >> 2) + HEAP32[(offsets >> 2) + i];
      a.clips.push(HEAPF32.slice(first, first + HEAP32[(lengths >> 2) + i]));
    }
    Module.hoopstackAudio = a;
    if (typeof document === "undefined") return;
    // Each of these counts as the user's gesture somewhere (touchend on phones, pointerup or click elsewhere).
    ["touchstart", "touchend", "pointerdown", "pointerup", "mousedown", "click", "keydown"].forEach(function (type) {
      document.addEventListener(type, hoopstackAudioStart, { capture: true, passive: true });
    });
    // A hidden page plays nothing (the game pauses): the output rests until the page is shown again.
    document.addEventListener("visibilitychange", function () {
      if (!a.context) return;
      var change = document.hidden ? a.context.suspend() : a.context.resume();
      change.catch(function () {});
    });
  },

  hoopstack_audio_play__deps: ["$hoopstackAudio"],
  hoopstack_audio_play: function (effect, gain, rate) {
    var a = hoopstackAudio;
    if (!a.context || a.context.state !== "running" || !a.buffers || !a.buffers[effect]) return;
    var context = a.context, now = context.currentTime;
    a.voices = a.voices.filter(function (v) { return v.end > now; });
    if (a.voices.length >= a.maxVoices) {
      // The oldest voice makes way, faded out over a few milliseconds so that it does not click.
      var oldest = a.voices.shift();
      oldest.gain.gain.cancelScheduledValues(now);
      oldest.gain.gain.setValueAtTime(oldest.gain.gain.value, now);
      oldest.gain.gain.linearRampToValueAtTime(0, now + 0.004);
      oldest.source.stop(now + 0.005);
    }
    var source = context.createBufferSource();
    source.buffer = a.buffers[effect];
    source.playbackRate.value = rate;
    var level = context.createGain();
    level.gain.value = gain;
    source.connect(level);
    level.connect(a.limiter);
    source.onended = function () { level.disconnect(); };
    source.start(now);
    a.voices.push({ source: source, gain: level, end: now + source.buffer.duration / rate });
    ++a.played;
  },
});
