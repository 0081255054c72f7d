// The page's decoder for pictures from outside (engine/picture/browser_decode.cpp hands it the
// bytes, already checked against the game's limits): the browser's own, without colour
// management or premultiplied alpha, the pixels read back exactly through a WebGL2 texture (a
// 2D canvas would hand back premultiplied colours, off by a level wherever a pixel is partly
// transparent). Resolves to {width, height, pixels: RGBA8, rows top first}; rejects with 1 when
// the picture does not decode, 2 without WebGL2, 3 when the pixels cannot be read.
Module['zkDecodePicture'] = (bytes) =>
  createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' }).then(
    (bitmap) => {
      const width = bitmap.width, height = bitmap.height;
      const gl = new OffscreenCanvas(1, 1).getContext('webgl2', { premultipliedAlpha: false });
      if (!gl) { bitmap.close(); throw 2; }
      const tex = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      bitmap.close();
      const fb = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, tex, 0);
      const pixels = new Uint8Array(width * height * 4);
      gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
      // Row 0 of the texture is the picture's top row, and readPixels starts at row 0.
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      const error = gl.getError();
      gl.deleteFramebuffer(fb);
      gl.deleteTexture(tex);
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      if (error !== gl.NO_ERROR) throw 3;
      return { width, height, pixels };
    },
    () => { throw 1; });
