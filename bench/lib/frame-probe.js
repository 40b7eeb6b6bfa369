// Page-side frame probe shared by the benchmarks. Installed as a plain
// script (before load in Chromium, after load in the shell; the page looks up
// the WebGL methods and requestAnimationFrame on every call, so both work).
// It counts renders (one clear per render), face-texture uploads and the
// JavaScript time of each animation-frame callback that rendered. Running it
// again only re-wraps requestAnimationFrame (for a page whose clock was
// replaced after load).
(() => {
  const now = performance.now.bind(performance);
  // A blink runs from the eyes' closing until they have eased nearly open.
  const blinking = (face) => face.openT === 0 || face.open < 0.99;
  if (!window.__bench) {
    const rec = { renders: 0, faceUploads: [], frames: [], framesSinceBlink: 0 };
    window.__bench = rec;
    for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
      const clear = proto.clear;
      proto.clear = function (...args) {
        rec.renders++;
        return clear.apply(this, args);
      };
      const texImage2D = proto.texImage2D;
      proto.texImage2D = function (...args) {
        const src = args[args.length - 1];
        if (src instanceof HTMLCanvasElement && src.width === 256 && src.height === 220) {
          // Without the test build's debug hook the blink clock cannot be seen.
          const face = window.__PEMI_DEBUG__?.S?.face;
          const since = !face ? null : blinking(face) ? 0 : rec.framesSinceBlink;
          rec.faceUploads.push({ framesSinceBlink: since });
        }
        return texImage2D.apply(this, args);
      };
    }
  }
  const rec = window.__bench;
  if (window.requestAnimationFrame.benched) return;
  const raf = window.requestAnimationFrame.bind(window);
  const wrapped = (cb) => raf((ts) => {
    const before = rec.renders;
    const t0 = now();
    cb(ts);
    const ms = now() - t0;
    if (rec.renders === before) return;
    rec.frames.push(ms);
    rec.framesSinceBlink++;
    const face = window.__PEMI_DEBUG__?.S?.face;
    if (face && blinking(face)) rec.framesSinceBlink = 0;
  });
  wrapped.benched = true;
  window.requestAnimationFrame = wrapped;
})();
