// C-callable glue of the browser build (an Emscripten JS library): the save codec's MD5 and Triple DES
// from node-forge. The forge subset is bundled as `hoopstackForge` by web/tools/bundle_forge.mjs and
// put ahead of this code in the page's script. Bytes cross as forge's binary strings (one char a byte).
mergeInto(LibraryManager.library, {
  $hoopstackBytes: function (pointer, length) {
    var parts = [];
    for (var start = 0; start < length; start += 8192) {
      parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(pointer + start, pointer + Math.min(length, start + 8192))));
    }
    return parts.join("");
  },

  hoopstack_md5__deps: ["$hoopstackBytes"],
  hoopstack_md5: function (bytes, length, digest) {
    try {
      var md = hoopstackForge.md.md5.create();
      md.update(hoopstackBytes(bytes, length));
      var out = md.digest().getBytes();
      if (out.length !== 16) return 1;
      for (var i = 0; i < 16; ++i) HEAPU8[digest + i] = out.charCodeAt(i);
      return 0;
    } catch (e) {
      return 1;
    }
  },

  // 0: done; 1: the library would not start; 2: the input's length or its padding is wrong (decrypting).
  hoopstack_des_ede__deps: ["$hoopstackBytes"],
  hoopstack_des_ede: function (key, input, length, encrypt, output, outputLength) {
    var cipher;
    try {
      var k = hoopstackBytes(key, 16);
      // Two-key Triple DES is three-key with K3 = K1.
      var buffer = hoopstackForge.util.createBuffer(k + k.substring(0, 8));
      cipher = encrypt ? hoopstackForge.cipher.createCipher("3DES-ECB", buffer)
                       : hoopstackForge.cipher.createDecipher("3DES-ECB", buffer);
      cipher.start();
    } catch (e) {
      return 1;
    }
    cipher.update(hoopstackForge.util.createBuffer(hoopstackBytes(input, length)));
    if (!cipher.finish()) return 2;
    var out = cipher.output.getBytes();
    for (var i = 0; i < out.length; ++i) HEAPU8[output + i] = out.charCodeAt(i);
    HEAPU32[outputLength >> 2] = out.length;
    return 0;
  },
});
