// Installed by bench/web_shake_bench.py in the site's page, before the program
// starts: shakes the toy with F1 again and again, one shake after another, and
// posts to /result, for each shake, the time from its first jolt to its
// restore and how many positions the animation frames showed meanwhile.
"use strict";
(() => {
  const shakes = Number(new URLSearchParams(location.search).get("shakes")) || 21;
  const MovesPerShake = 53;  // 51 jolts, then the restore of the top and of the left
  const moves = [];  // [time, left, top] of every place the program gave the window
  const frames = [];  // [time, left, top] of the window at every animation frame
  const results = [];

  addEventListener("load", () => {
    const place = ZorvantaPage.placeWindow;
    ZorvantaPage.placeWindow = (id, left, top, width, height) => {
      moves.push([performance.now(), left, top]);
      place(id, left, top, width, height);
    };
    requestAnimationFrame(function frame(now) {
      const window = document.querySelector(".window");
      if (window) frames.push([now, window.style.left, window.style.top]);
      requestAnimationFrame(frame);
    });
    setTimeout(shake, 1500);  // the program started, its first frames shown
  });

  function shake() {
    const first = moves.length;
    dispatchEvent(new KeyboardEvent("keydown", { key: "F1" }));
    const look = () => {
      if (moves.length < first + MovesPerShake) {
        setTimeout(look, 50);
        return;
      }
      results.push(measure(moves.slice(first, first + MovesPerShake)));
      if (results.length < shakes) setTimeout(shake, 300);
      else fetch("/result", { method: "POST", body: JSON.stringify({ browser: navigator.userAgent, shakes: results }) });
    };
    look();
  }

  function measure(shakeMoves) {
    const start = shakeMoves[0][0], end = shakeMoves[MovesPerShake - 1][0];
    const shown = frames.filter(([time]) => time >= start && time <= end);
    let positions = 0;
    shown.forEach(([, left, top], i) => {
      if (i === 0 || left !== shown[i - 1][1] || top !== shown[i - 1][2]) ++positions;
    });
    const jolts = shakeMoves.slice(1, 52).map(([time], i) => time - shakeMoves[i][0]);
    return { ms: end - start, frames: shown.length, positions, longest_jolt_ms: Math.max(...jolts) };
  }
})();
