// C-callable glue of the browser build (an Emscripten JS library): the save codec's MD5 (js-md5) and
// Triple DES (des.js), bundled as `hoopstackCrypto` by web/tools/bundle_crypto.mjs and put ahead of this
// code in the page's script, and the sounds' Web Audio output.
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

  // ---- the glyph atlas (engine/render/web_font_atlas.cpp) ----
  // Printable ASCII (codes first..last) drawn white on a size x size canvas, packed in rows as the desktop's
  // FreeType atlas is, with a pixel of margin round each glyph; the coverage (alpha) bytes go to `pixels`,
  // and to `metrics` the font's ascender and descender (negative), then per glyph u0 v0 u1 v1 width height
  // bearingX bearingY advance, in FreeType's sense (bearings from the pen to the bitmap's left and top).
  hoopstack_draw_atlas: function (pixels, metrics, size, pixelSize, first, last) {
    try {
      var canvas = document.createElement("canvas");
      canvas.width = size;
      canvas.height = size;
      var ctx = canvas.getContext("2d", { willReadFrequently: true });
      ctx.font = "bold " + pixelSize + "px 'DejaVu Sans', Verdana, 'Helvetica Neue', Arial, sans-serif";
      ctx.fillStyle = "#fff";
      ctx.textBaseline = "alphabetic";
      var line = ctx.measureText("Hg");
      var out = new Float32Array(2 + (last - first + 1) * 9);
      out[0] = line.fontBoundingBoxAscent;
      out[1] = -line.fontBoundingBoxDescent;
      var x = 1, y = 1, rowHeight = 0;
      for (var c = first; c <= last; ++c) {
        var text = String.fromCharCode(c), m = ctx.measureText(text);
        var left = Math.ceil(m.actualBoundingBoxLeft) + 1, top = Math.ceil(m.actualBoundingBoxAscent) + 1;
        var w = left + Math.ceil(m.actualBoundingBoxRight) + 1, h = top + Math.ceil(m.actualBoundingBoxDescent) + 1;
        if (c === 32) w = h = 0;  // a space has nothing to draw
        if (x + w + 1 >= size) {
          x = 1;
          y += rowHeight + 1;
          rowHeight = 0;
        }
        if (y + h + 1 >= size) return 0;
        if (w > 0) ctx.fillText(text, x + left, y + top);
        var g = 2 + (c - first) * 9;
        out.set([x / size, y / size, (x + w) / size, (y + h) / size, w, h, -left, top, m.width], g);
        x += w + 1;
        rowHeight = Math.max(rowHeight, h);
      }
      var rgba = ctx.getImageData(0, 0, size, size).data;
      for (var i = 0, n = size * size; i < n; ++i) HEAPU8[pixels + i] = rgba[i * 4 + 3];
      HEAPF32.set(out, metrics >> 2);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---- sound (engine/platform/web_audio.h) ----
  // The sounds' samples are copied out of the program's memory once; the AudioContext is made on the
  // first touch, click or key, as browsers allow, and resumed on any later one should the browser have
  // suspended it. Effects go through their own gain (the mixer's master gain), the music loop through a
  // gain that ducks while effects play; both meet in a limiter. Module.hoopstackAudio is for the page's
  // scripts and tests.
  $hoopstackAudio: {
    clips: [], loops: [], rate: 48000, maxVoices: 12, effectGain: 0.8, duckGain: 0.4, context: null, buffers: null,
    limiter: null, effects: null, duck: null, voices: [], played: 0, failed: false, music: -1, musicVoice: null,
    duckUntil: 0, gestureAt: null, runningAt: null, build: null, dropped: 0,
  },

  $hoopstackAudioMusic__deps: ["$hoopstackAudio"],
  $hoopstackAudioMusic: function () {
    var a = hoopstackAudio;
    if (!a.context || !a.duck) return;  // the music starts once the output runs
    var playing = a.musicVoice, now = a.context.currentTime;
    if (playing && playing.loop === a.music) return;
    if (playing) {
      playing.level.gain.cancelScheduledValues(now);
      playing.level.gain.setValueAtTime(playing.level.gain.value, now);
      playing.level.gain.linearRampToValueAtTime(0, now + 0.4);
      playing.source.stop(now + 0.45);
      a.musicVoice = null;
    }
    if (a.music < 0 || !a.loops[a.music] || !a.buffers[a.music]) return;
    var source = a.context.createBufferSource();
    source.buffer = a.buffers[a.music];
    source.loop = true;
    var level = a.context.createGain();
    level.gain.setValueAtTime(0, now);
    level.gain.linearRampToValueAtTime(1, now + 1);
    source.connect(level);
    level.connect(a.duck);
    source.onended = function () { level.disconnect(); };
    source.start(now);
    a.musicVoice = { loop: a.music, source: source, level: level };
  },

  $hoopstackAudioStart__deps: ["$hoopstackAudio", "$hoopstackAudioMusic"],
  $hoopstackAudioStart: function () {
    var a = hoopstackAudio;
    var Context = typeof window !== "undefined" && (window.AudioContext || window.webkitAudioContext);
    if (!Context || a.failed) return;
    try {
      if (!a.context) {
        // Made and resumed inside the gesture's own handler: only there do all browsers let it run at once.
        // The effects' graph is built once it runs: nodes connected to a context still starting hold its
        // start back (over a second in Firefox).
        a.gestureAt = performance.now();
        var context = new Context();
        a.context = context;
        var build = function () {
          if (context.state !== "running" || a.limiter) return;
          a.runningAt = performance.now();
          // A limiter: a hard knee, a high ratio and a fast attack. Web Audio's compressor adds its own
          // make-up gain (about 3.4 dB at this threshold), which the output's gain takes back so that the
          // loudest peaks stay under -3 dBFS.
          var limiter = context.createDynamicsCompressor();
          limiter.threshold.value = -6;
          limiter.knee.value = 0;
          limiter.ratio.value = 20;
          limiter.attack.value = 0.002;
          limiter.release.value = 0.08;
          var output = context.createGain();
          output.gain.value = 0.84;
          limiter.connect(output);
          output.connect(context.destination);
          var effects = context.createGain();
          effects.gain.value = a.effectGain;
          effects.connect(limiter);
          var duck = context.createGain();
          duck.connect(limiter);
          a.buffers = a.clips.map(function (clip) {
            var buffer = context.createBuffer(1, clip.length, a.rate);
            buffer.getChannelData(0).set(clip);
            return buffer;
          });
          a.limiter = limiter;
          a.effects = effects;
          a.duck = duck;
          hoopstackAudioMusic();
        };
        context.onstatechange = a.build = build;
        build();
      }
      if (a.context.state !== "running") a.context.resume().catch(function () {});
    } catch (e) {
      a.failed = true;
      console.warn("hoopstack: no sound in this browser (" + e.message + "); the game plays silently");
    }
  },


  hoopstack_audio_load__deps: ["$hoopstackAudio", "$hoopstackAudioStart"],
  hoopstack_audio_load: function (samples, offsets, lengths, loops, count, rate, voices, effectGain, duckGain) {
    var a = hoopstackAudio;
    a.rate = rate;
    a.maxVoices = voices;
    a.effectGain = effectGain;
    a.duckGain = duckGain;
    a.clips = [];
    a.loops = [];
    for (var i = 0; i < count; ++i) {
      var first = (samples >> 2) + HEAP32[(offsets >> 2) + i];
      a.clips.push(HEAPF32.slice(first, first + HEAP32[(lengths >> 2) + i]));
      a.loops.push(HEAP32[(loops >> 2) + i] !== 0);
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

  hoopstack_audio_music__deps: ["$hoopstackAudio", "$hoopstackAudioMusic"],
  hoopstack_audio_music: function (loop) {
    hoopstackAudio.music = loop;
    hoopstackAudioMusic();
  },

  hoopstack_audio_play__deps: ["$hoopstackAudio"],
  hoopstack_audio_play: function (effect, gain, rate) {
    var a = hoopstackAudio;
    if (!a.context) return;  // no gesture yet: the browser allows no sound
    if (a.context.state !== "running") {
      if (!document.hidden) ++a.dropped;  // after a gesture, while the output is still starting
      return;
    }
    if (!a.limiter) a.build();  // running before its state change was told
    if (!a.buffers[effect] || a.loops[effect]) return;
    var context = a.context, now = context.currentTime;
    a.voices = a.voices.filter(function (v) { return v.end > now; });
    if (a.voices.length >= a.maxVoices) {
      // The oldest voice makes way, faded out over a few milliseconds so that it does not click.
      var oldest = a.voices.shift();
      oldest.gain.gain.cancelScheduledValues(now);
      oldest.gain.gain.setValueAtTime(oldest.gain.gain.value, now);
      oldest.gain.gain.linearRampToValueAtTime(0, now + 0.005);
      oldest.source.stop(now + 0.006);
    }
    var source = context.createBufferSource();
    source.buffer = a.buffers[effect];
    source.playbackRate.value = rate;
    var level = context.createGain();
    level.gain.value = gain;
    source.connect(level);
    level.connect(a.effects);
    source.onended = function () { level.disconnect(); };
    source.start(now);
    var end = now + source.buffer.duration / rate;
    a.voices.push({ source: source, gain: level, end: end });
    // The music ducks at once and comes back up once the last effect has ended.
    a.duckUntil = Math.max(a.duckUntil, end);
    a.duck.gain.cancelScheduledValues(now);
    a.duck.gain.setTargetAtTime(a.duckGain, now, 0.01);
    a.duck.gain.setTargetAtTime(1, a.duckUntil, 0.12);
    ++a.played;
  },
});
