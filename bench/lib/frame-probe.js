// The page-side frame probe, the one the benchmarks and the browser tests
// share, so both agree on what a frame is: a render, and each render clears
// the canvas once. Installed as a plain script (before load in Chromium,
// after load in the shell; the page looks up the WebGL methods and
// requestAnimationFrame on every call, so both work). It counts renders,
// face-texture uploads (the 256 x 220 face canvas, each marked with whether
// the eyes were blinking) and point draws by their number of points, notes
// the skin the scene showed at the first render it saw, and times the
// JavaScript of each animation-frame callback that rendered. Without the test
// build's debug hook the skin and the blink clock cannot be seen. Running it
// again only re-wraps requestAnimationFrame (for a page whose clock was
// replaced after load).
(() => {
  const now = performance.now.bind(performance);
  // A blink runs from the eyes' closing until they have eased nearly open.
  const blinking = (face) => face.openT === 0 || face.open < 0.99;
  const scene = () => window.__PEMI_DEBUG__?.S;
  const shownSkin = (S) => {
    const u = S.uniforms;
    return {
      skinName: S.skinName,
      disp: u.uDisp.value, freq: u.uFreq.value, fuzz: u.uFuzz.value, glass: u.uGlass.value,
      squash: S.squashGain, wobble: S.wobbleGain, morph: S.morphGain,
    };
  };
  if (!window.__frameProbe) {
    const rec = { renders: 0, firstFrame: null, faceUploads: [], points: {}, frames: [], framesSinceBlink: 0 };
    window.__frameProbe = rec;
    for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
      const clear = proto.clear;
      proto.clear = function (...args) {
        if (rec.renders === 0) rec.firstFrame = scene() ? shownSkin(scene()) : null;
        rec.renders++;
        return clear.apply(this, args);
      };
      const texImage2D = proto.texImage2D;
      proto.texImage2D = function (...args) {
        const src = args[args.length - 1];
        if (src instanceof HTMLCanvasElement && src.width === 256 && src.height === 220) {
          const face = scene()?.face;
          const blink = face ? blinking(face) : null;
          rec.faceUploads.push({ blinking: blink, framesSinceBlink: blink === null ? null : blink ? 0 : rec.framesSinceBlink });
        }
        return texImage2D.apply(this, args);
      };
      const drawArrays = proto.drawArrays;
      proto.drawArrays = function (mode, first, count) {
        if (mode === this.POINTS) rec.points[count] = (rec.points[count] ?? 0) + 1;
        return drawArrays.call(this, mode, first, count);
      };
    }
  }
  const rec = window.__frameProbe;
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
    const face = scene()?.face;
    if (face && blinking(face)) rec.framesSinceBlink = 0;
  });
  wrapped.benched = true;
  window.requestAnimationFrame = wrapped;
})();
