// The page's half of the web widget set. The page is the screen and each of
// the program's windows is a canvas on it. Browser callbacks only queue events
// here; the program takes them (WebWidgetSet.cpp) while it runs, and waits on
// nextEvent() while it has nothing to do. Menus and message boxes are page
// elements of their own, modal while they are open. The program counts in the
// toy's own pixels; the page shows them at a scale of its choosing (toyScale).
"use strict";

const ZorvantaPage = (() => {
  // The event kinds, as WebWidgetSet.cpp numbers them.
  const EventKind = { KeyDown: 1, MouseDown: 2, MouseUp: 3, MouseMove: 4, Close: 5, ClipboardRefused: 6,
                      ScreenChanged: 7 };
  // Keys the browser keeps for itself: reload, full screen, its tools.
  const BrowserKeys = new Set(["F5", "F11", "F12"]);

  const queue = [];
  let wake = null;
  let modal = null;  // the open menu or message box, which has the input meanwhile
  let ended = false;
  let exitStatus = null;  // what the program's main returned, once it has
  let running = false;  // main has been called
  const windows = new Map();
  let nextWindowId = 1;
  const pageScript = document.currentScript;  // the program's script follows it

  // The web app's manifest, which makes the site installable. Not for a page
  // opened from a file: that cannot be installed, and its browser refuses to
  // read the manifest there (an error in the console).
  if (location.protocol !== "file:") {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.appendChild(manifest);
  }

  function post(event) {
    if (ended) return;
    // Like a desktop queue, consecutive moves of the pointer, or changes of the screen, merge into the last.
    const last = queue[queue.length - 1];
    const merges = event.kind === EventKind.MouseMove || event.kind === EventKind.ScreenChanged;
    if (merges && last && last.kind === event.kind) queue.pop();
    queue.push(event);
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  const modifiers = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);

  function mouseEvent(kind, e) {
    const { x, y } = toyPointFromClient(e.clientX, e.clientY);
    return { kind, x, y, button: e.button, buttons: e.buttons, modifiers: modifiers(e), detail: e.detail };
  }

  const keyEvent = (key, numpad, modifiers) =>
    ({ kind: EventKind.KeyDown, text: key, detail: numpad ? 1 : 0, modifiers });

  // Tab by the key's place too: WebKitGTK names Shift+Tab (GTK's ISO_Left_Tab) "Unidentified".
  const isTab = (e) => e.key === "Tab" || e.code === "Tab";

  // Keys the page keeps besides telling the program: Tab moves the focus between
  // the drawing screen and the Menu button, and Enter or Space presses a focused button.
  const pageTakes = (e) =>
    isTab(e) || (e.target instanceof HTMLButtonElement && (e.key === "Enter" || e.key === " "));

  window.addEventListener("keydown", (e) => {
    if (modal || ended) return;
    if (!e.ctrlKey && !e.metaKey && !BrowserKeys.has(e.key) && !pageTakes(e)) e.preventDefault();
    post(keyEvent(e.key, e.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD, modifiers(e)));
  });
  window.addEventListener("mousedown", (e) => {
    if (modal || ended || !(e.target instanceof HTMLCanvasElement)) return;
    e.preventDefault();  // no text selection, no focus change
    post(mouseEvent(EventKind.MouseDown, e));
  });
  // A release while a menu or a message box is open reaches the program as a
  // move: it changes nothing there, but ends a drag whose press came before.
  window.addEventListener("mouseup", (e) => post(mouseEvent(modal ? EventKind.MouseMove : EventKind.MouseUp, e)));
  window.addEventListener("mousemove", (e) => { if (!modal) post(mouseEvent(EventKind.MouseMove, e)); });
  window.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("pointerdown", onTouchDown);
  window.addEventListener("pointermove", onTouchMove);
  window.addEventListener("pointerup", onTouchUp);
  window.addEventListener("pointercancel", onTouchUp);
  window.addEventListener("pagehide", () => post({ kind: EventKind.Close }));
  window.addEventListener("resize", () => fitToView());
  // A change of device pixels per CSS pixel alone (another screen, say) fires no resize.
  (function watchPixelRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      fitToView();
      watchPixelRatio();
    }, { once: true });
  })();

  // ------------------------------------------------------------ the toy's pixels on the page

  // CSS pixels per toy pixel. Where the toy fits the view at one CSS pixel per
  // toy pixel, that; on a smaller view the largest whole number of device
  // pixels per toy pixel that fits, at least one (the page then scrolls), so
  // that every toy pixel stays an exact square of device pixels.
  let scale = 1;

  function toyScale() {
    const [viewWidth, viewHeight] = viewCssSize();
    const [toyWidth, toyHeight] = [...windows.values()].reduce(
      ([width, height], { bounds }) => [Math.max(width, bounds.width), Math.max(height, bounds.height)], [0, 0]);
    if (toyWidth <= viewWidth && toyHeight <= viewHeight) return 1;
    const ratio = window.devicePixelRatio || 1;
    const devicePixels = Math.floor(Math.min(viewWidth * ratio / toyWidth, viewHeight * ratio / toyHeight));
    return Math.max(1, devicePixels) / ratio;
  }

  // Toy pixels into CSS pixels and back: every input and every placement goes through these.
  const cssFromToy = (length) => length * scale;
  const toyFromCss = (length) => Math.floor(length / scale + 1e-6);  // 1e-6: 2/3 * 1.5 is not quite 1
  function toyPointFromClient(clientX, clientY) {
    return { x: toyFromCss(clientX + window.scrollX), y: toyFromCss(clientY + window.scrollY) };
  }
  function clientPointFromToy(x, y) { return { x: cssFromToy(x) - window.scrollX, y: cssFromToy(y) - window.scrollY }; }

  const viewCssSize = () => [document.documentElement.clientWidth, document.documentElement.clientHeight];

  // After a resize or a zoom, or when the toy's size changes: its new scale,
  // and the program told of its new screen, which moves the toy back inside it.
  let screenSize = [0, 0];  // as the program was last told of it
  function fitToView() {
    scale = toyScale();
    for (const id of windows.keys()) layOutWindow(id);
    const [viewWidth, viewHeight] = viewCssSize();
    const fits = [...windows.values()].every(({ bounds }) =>
      cssFromToy(bounds.width) <= viewWidth && cssFromToy(bounds.height) <= viewHeight);
    document.documentElement.classList.toggle("scrolls", !fits);  // what does not fit, the user scrolls to
    const [width, height] = viewInToyPixels();
    if (width !== screenSize[0] || height !== screenSize[1]) post({ kind: EventKind.ScreenChanged });
  }

  // ------------------------------------------------------------ touch

  // The toy's two knobs, in its window's pixels: the discs of the bottom
  // strip's picture (x 14..61 and 338..385, y 266..312, with their light edge).
  // The left one moves the pen across, the right one up and down; turned
  // clockwise, right or down.
  const Knobs = [{ x: 38, y: 289.5, radius: 24, keys: ["ArrowLeft", "ArrowRight"] },
                 { x: 362, y: 289.5, radius: 24, keys: ["ArrowUp", "ArrowDown"] }];
  // One pen pixel for each 6 degrees of a turn: 60 pixels a turn, so about five
  // turns take the pen across the screen, as on the plastic toy, and a finger
  // on the knob's rim moves some 2.5 pixels for each step, steady enough to
  // draw a single pixel.
  const KnobStepDegrees = 6;
  // Nearer the knob's centre than this the angle of a finger means nothing.
  const KnobDeadRadius = 3;

  const touches = new Map();  // pointerId -> the knob it turns, or the press it makes

  function knobAt(canvas, point) {
    const rect = canvas.getBoundingClientRect();
    const origin = toyPointFromClient(rect.left, rect.top);
    const knob = Knobs.find((k) => Math.hypot(point.x - origin.x - k.x, point.y - origin.y - k.y) <= k.radius);
    // The knob stays where it was grabbed, even while the toy shakes under the finger.
    return knob && { keys: knob.keys, x: origin.x + knob.x, y: origin.y + knob.y, angle: null, turned: 0, steps: 0 };
  }

  // Turns the knob to the finger's new angle around its centre. The steps lie
  // at fixed angles from where the finger took hold (the first half a step
  // away either way), so turning back undoes exactly what turning on did; each
  // step goes to the program as the press of the arrow key.
  function turnKnob(knob, point) {
    const dx = point.x - knob.x, dy = point.y - knob.y;
    if (Math.hypot(dx, dy) < KnobDeadRadius) return;
    const angle = Math.atan2(dy, dx) * 180 / Math.PI;  // the page's y runs down: clockwise is positive
    if (knob.angle !== null) knob.turned += ((angle - knob.angle + 540) % 360) - 180;
    knob.angle = angle;
    const steps = Math.round(knob.turned / KnobStepDegrees);
    for (; knob.steps < steps; ++knob.steps) post(keyEvent(knob.keys[1], false, 0));
    for (; knob.steps > steps; --knob.steps) post(keyEvent(knob.keys[0], false, 0));
  }

  // A press of the left button by touch, as the mouse makes it.
  function touchPress(kind, point) {
    return { kind, x: Math.floor(point.x), y: Math.floor(point.y), button: 0,
             buttons: kind === EventKind.MouseUp ? 0 : 1, modifiers: 0, detail: 1 };
  }

  // A touch on a knob turns it; any other touch on the toy is the left mouse
  // button, pressed, moved and released (one finger at a time, the first).
  // The touch is the toy's alone: no mouse events made up from it, and with
  // the toy's touch-action no scrolling or zooming of the page.
  function onTouchDown(e) {
    if (e.pointerType !== "touch" || modal || ended || !(e.target instanceof HTMLCanvasElement)) return;
    e.preventDefault();
    const point = toyPointFromClient(e.clientX, e.clientY);
    const knob = knobAt(e.target, point);
    if (knob) {
      touches.set(e.pointerId, { knob });
      turnKnob(knob, point);
    } else if (e.isPrimary) {
      touches.set(e.pointerId, { press: true });
      post(touchPress(EventKind.MouseDown, point));
    }
  }

  function onTouchMove(e) {
    const touch = touches.get(e.pointerId);
    if (!touch) return;
    e.preventDefault();
    const point = toyPointFromClient(e.clientX, e.clientY);
    if (touch.knob) {
      if (!modal) turnKnob(touch.knob, point);
    } else {
      post(touchPress(EventKind.MouseMove, point));
    }
  }

  function onTouchUp(e) {
    const touch = touches.get(e.pointerId);
    if (!touch) return;
    touches.delete(e.pointerId);
    if (touch.press) post(touchPress(EventKind.MouseUp, toyPointFromClient(e.clientX, e.clientY)));
  }

  // ------------------------------------------------------------ windows

  // The page's one landmark, which holds the windows, the menu and the notices.
  const mainElement = () => document.querySelector("main") || document.body;

  // A window: its canvas, which only shows, and over it one element for each
  // control a user works, so that assistive technology finds them; the mouse
  // passes through them to the canvas, and a button's press works as a click
  // at its centre. Its first picture (the toy's drawing screen) has the
  // keyboard focus, and Tab goes on to its buttons.
  function createWindow(label, controls) {
    const frame = document.createElement("div");
    frame.className = "window";
    frame.setAttribute("role", "group");
    frame.setAttribute("aria-label", label);
    frame.hidden = true;
    const canvas = document.createElement("canvas");
    canvas.setAttribute("aria-hidden", "true");
    canvas.hidden = true;
    frame.appendChild(canvas);
    const id = nextWindowId++;
    // A canvas kept in memory, not on the graphics card (which willReadFrequently
    // asks for): the program only puts pixels on it, and WebKitGTK's canvas on
    // the graphics card ended the page's process under a stream of them (a held
    // F1, within seconds: an illegal instruction in libwebkit2gtk).
    const context = canvas.getContext("2d", { willReadFrequently: true });
    const pageWindow = { frame, canvas, context, bounds: { left: 0, top: 0, width: 0, height: 0 } };
    const elements = controls.map((control) => frame.appendChild(controlElement(id, control)));
    pageWindow.keyTarget = elements.find((element) => element.getAttribute("role") === "img") || frame;
    pageWindow.keyTarget.tabIndex = 0;
    mainElement().appendChild(frame);
    windows.set(id, pageWindow);
    return id;
  }

  function controlElement(id, control) {
    const element = document.createElement(control.role === "button" ? "button" : "div");
    element.className = "control";
    if (control.role === "img") element.setAttribute("role", "img");
    element.setAttribute("aria-label", control.name);
    Object.assign(element.style, { left: `${control.left}px`, top: `${control.top}px`,  // toy pixels: the window scales
                                   width: `${control.width}px`, height: `${control.height}px` });
    if (control.role === "button") {
      element.addEventListener("click", () => {
        const { bounds } = windows.get(id);
        const x = bounds.left + control.left + (control.width >> 1);
        const y = bounds.top + control.top + (control.height >> 1);
        const press = { x, y, button: 0, modifiers: 0, detail: 1 };
        post({ kind: EventKind.MouseDown, buttons: 1, ...press });
        post({ kind: EventKind.MouseUp, buttons: 0, ...press });
      });
    }
    return element;
  }

  // The window's place on the page, from its place in toy pixels. Inside it,
  // lengths are toy pixels, and one transform scales them all: a transform
  // keeps the exact fractions of CSS pixels that whole device pixels need
  // (at 3 device pixels per CSS pixel, 2 per toy pixel are 2/3 CSS pixel),
  // where layout would round them.
  function layOutWindow(id) {
    const { frame, canvas, bounds } = windows.get(id);
    frame.style.transform = `translate(${cssFromToy(bounds.left)}px, ${cssFromToy(bounds.top)}px) scale(${scale})`;
    Object.assign(canvas.style, { width: `${bounds.width}px`, height: `${bounds.height}px` });
  }

  function destroyWindow(id) {
    windows.get(id)?.frame.remove();
    windows.delete(id);
  }

  function showWindow(id, visible) {
    const { frame, canvas, keyTarget } = windows.get(id);
    canvas.hidden = frame.hidden = !visible;
    if (visible) keyTarget.focus({ preventScroll: true });
  }

  function placeWindow(id, left, top, width, height) {
    const pageWindow = windows.get(id);
    const resized = width !== pageWindow.bounds.width || height !== pageWindow.bounds.height;
    pageWindow.bounds = { left, top, width, height };
    const { canvas } = pageWindow;
    if (canvas.width !== width) canvas.width = width;  // the backing store: one pixel per toy pixel
    if (canvas.height !== height) canvas.height = height;
    if (resized) fitToView();  // a new size may need a new scale
    else layOutWindow(id);
  }

  // `rgba`: the area's pixels as ImageData holds them, made by the program (WebGraphics.cpp).
  function paintWindow(id, rgba, x, y, width, height) {
    windows.get(id).context.putImageData(new ImageData(rgba, width, height), x, y);
  }

  function setCursor(id, cursor) { windows.get(id).canvas.style.cursor = cursor; }

  // ------------------------------------------------------------ the command menu

  // Resolves with the chosen line's command, or 0 when the menu closed without a choice.
  // (x, y) is a point of the screen, in toy pixels.
  function trackMenu(lines, x, y) {
    return new Promise((resolve) => {
      const focusBefore = document.activeElement;
      const menu = document.createElement("div");
      menu.className = "menu";
      menu.setAttribute("role", "menu");
      menu.tabIndex = -1;
      const items = lines.map((line) => {
        const [label, shortcut = ""] = line.text.split("\t");
        const item = document.createElement("div");
        item.setAttribute("role", "menuitem");
        item.tabIndex = -1;
        item.dataset.command = line.command;
        item.append(Object.assign(document.createElement("span"), { className: "label", textContent: label }),
                    Object.assign(document.createElement("span"), { className: "shortcut", textContent: shortcut }));
        if (shortcut) item.setAttribute("aria-keyshortcuts", shortcut);
        menu.appendChild(item);
        return item;
      });
      let current = -1;
      const highlight = (index) => {
        items.forEach((item, i) => item.classList.toggle("current", i === index));
        current = index;
        if (index >= 0) items[index].focus({ preventScroll: true });
      };
      const close = (command) => {
        window.removeEventListener("keydown", onKey, true);
        window.removeEventListener("mousedown", onPressOutside, true);
        window.removeEventListener("pointerdown", onTouchOutside, true);
        menu.remove();
        modal = null;
        focusBefore?.focus({ preventScroll: true });  // the drawing screen, or the Menu button it was opened from
        resolve(command);
      };
      const onKey = (e) => {
        e.preventDefault();
        e.stopPropagation();
        if (e.key === "ArrowDown") highlight((current + 1) % items.length);
        else if (e.key === "ArrowUp") highlight(current <= 0 ? items.length - 1 : current - 1);
        else if (e.key === "Home") highlight(0);
        else if (e.key === "End") highlight(items.length - 1);
        else if (e.key === "Enter" || e.key === " ") { if (current >= 0) close(Number(items[current].dataset.command)); }
        else if (e.key === "Escape" || isTab(e)) close(0);
      };
      const onPressOutside = (e) => {
        if (menu.contains(e.target)) return;
        e.preventDefault();
        e.stopPropagation();
        close(0);
      };
      // By touch: a touch outside closes the menu, a finger lifted from an item chooses it.
      const onTouchOutside = (e) => { if (e.pointerType === "touch") onPressOutside(e); };
      const itemUnder = (e) => items.indexOf(document.elementFromPoint(e.clientX, e.clientY)?.closest("[role=menuitem]"));
      menu.addEventListener("pointerdown", (e) => {
        if (e.pointerType !== "touch") return;
        e.preventDefault();  // no mouse events made up from the touch
        highlight(itemUnder(e));
      });
      menu.addEventListener("pointerup", (e) => {
        const index = e.pointerType === "touch" ? itemUnder(e) : -1;
        if (index >= 0) close(Number(items[index].dataset.command));
      });
      items.forEach((item, i) => {
        item.addEventListener("mousemove", () => { if (current !== i) highlight(i); });
        item.addEventListener("mouseup", () => close(Number(item.dataset.command)));  // either button
      });
      menu.addEventListener("mouseleave", () => highlight(-1));
      menu.addEventListener("mousedown", (e) => e.preventDefault());
      modal = menu;
      mainElement().appendChild(menu);
      // At the point, or turned back from the view's right and bottom edges as a desktop menu is.
      const width = menu.offsetWidth, height = menu.offsetHeight;
      const at = clientPointFromToy(x, y);
      const [viewWidth, viewHeight] = viewCssSize();
      const left = at.x + width > viewWidth ? Math.max(0, at.x - width) : at.x;
      const top = at.y + height > viewHeight ? Math.max(0, at.y - height) : at.y;
      menu.style.left = `${left + window.scrollX}px`;
      menu.style.top = `${top + window.scrollY}px`;
      window.addEventListener("keydown", onKey, true);
      window.addEventListener("mousedown", onPressOutside, true);
      window.addEventListener("pointerdown", onTouchOutside, true);
      menu.focus({ preventScroll: true });
    });
  }

  // ------------------------------------------------------------ the error box

  function showMessage(caption, text) {
    return new Promise((resolve) => {
      const box = document.createElement("dialog");
      box.className = "message-box";
      box.setAttribute("role", "alertdialog");
      box.setAttribute("aria-labelledby", "message-caption");
      box.setAttribute("aria-describedby", "message-text");
      box.innerHTML = '<div class="caption" id="message-caption"></div>' +
        '<div class="body"><div class="icon" aria-hidden="true">&#x2715;</div><div id="message-text"></div></div>' +
        '<form class="buttons" method="dialog"><button value="ok">OK</button></form>';
      box.querySelector(".caption").textContent = caption;
      box.querySelector("#message-text").textContent = text;
      box.addEventListener("close", () => {
        box.remove();
        modal = null;
        resolve();
      });
      modal = box;
      mainElement().appendChild(box);
      box.showModal();
      box.querySelector("button").focus();
    });
  }

  // ------------------------------------------------------------ the clipboard

  // Writes the picture as PNG; a refusal reaches the program as an event, with
  // the browser's reason but not the name of the call that it failed in
  // (Chromium's "Failed to execute 'write' on 'Clipboard': ").
  function copyPicture(rgba, width, height) {
    const refused = (reason) => post({ kind: EventKind.ClipboardRefused,
                                       text: String(reason).replace(/^Failed to execute '[^']*' on '[^']*': /, "") });
    if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
      refused("This browser lets no page write pictures to the clipboard");
      return;
    }
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
    const png = new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("The picture could not be made"))), "image/png"));
    navigator.clipboard.write([new ClipboardItem({ "image/png": png })])
      .catch((error) => refused(error.message || error));
  }

  // ------------------------------------------------------------ the program

  const viewInToyPixels = () => viewCssSize().map(toyFromCss);
  // The screen the program sees: the view, in toy pixels.
  function viewportSize() {
    screenSize = viewInToyPixels();
    return screenSize;
  }

  function programPath() { return new URL(pageScript.nextElementSibling.src, location.href).pathname; }

  function setTitle(title) {
    document.title = title;
    const heading = document.querySelector("h1");  // for assistive technology only
    if (heading) heading.textContent = title;
  }

  function showNotice(id, text) {
    const notice = document.createElement("p");
    notice.className = "notice";
    notice.setAttribute("role", id === "failed" ? "alert" : "status");
    notice.textContent = text;
    notice.id = id;
    mainElement().appendChild(notice);
  }

  // The program's windows go, and the page says why in their place.
  function endWith(id, text) {
    ended = true;
    queue.length = 0;
    for (const windowId of [...windows.keys()]) destroyWindow(windowId);
    modal?.remove();
    showNotice(id, text);
  }

  // The program has ended.
  function end() {
    endWith("ended", `${document.title || "Zorvanta"} has ended. To start it again, reload this page.`);
  }

  // The program could not start (its files missing, say), or failed where it
  // cannot go on (an error thrown through it, the browser's stack or the
  // memory run out, an abort): nothing of it runs any more, its windows go,
  // and the page says why, and how to open it where it could not start. The
  // error is the page's to report, so the browser has no uncaught one left.
  function fail(reason) {
    console.error("The program stopped:", reason);
    if (ended) return;
    const why = failureText(reason);
    if (running) {
      const sentence = /[.!?]$/.test(why) ? why : `${why}.`;
      endWith("failed", `${document.title || "Zorvanta"} has stopped after an error: ${sentence} ` +
                        "To start it again, reload this page.");
      return;
    }
    const served = "serve the site's folder: run python3 -m http.server in it, then open http://localhost:8000/";
    const how = location.protocol === "file:"
      ? `Opened from a file, the page needs ${wasmScript()} beside it; or ${served}.`
      : `Reload the page; if that does not help, ${served}.`;
    endWith("failed", `Zorvanta could not start (${why}). ${how}`);
  }

  function failureText(reason) {
    if (reason instanceof Error) return reason.message;
    // What the program throws through the page is its own exception's address.
    if (typeof reason === "number") return "an exception that nothing caught.";
    return String(reason);
  }

  // Opened from a file, the browser lets the page fetch nothing, but it may run
  // scripts beside it: there the program's WebAssembly comes as one
  // (Zorvanta.wasm.js, the same bytes in base64), in place of Zorvanta.wasm.
  const wasmScript = () => programPath().replace(/^.*\//, "").replace(/\.js$/, ".wasm.js");
  function instantiateFromScript(imports, receiveInstance) {
    const script = document.createElement("script");
    script.src = new URL(wasmScript(), pageScript.nextElementSibling.src).href;
    script.onload = () => {
      const text = atob(window.ZorvantaWasm);
      window.ZorvantaWasm = null;
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      WebAssembly.instantiate(bytes, imports).then(({ instance }) => receiveInstance(instance),
                                                   (error) => fail(String(error)));
    };
    script.onerror = () => fail(`${wasmScript()} did not load`);
    document.head.appendChild(script);
    return {};  // the exports come later, through receiveInstance
  }
  // A script of the page that does not load (the program's own, say) would
  // leave it blank; any other uncaught error or rejection stops the program.
  window.addEventListener("error", (e) => {
    if (e.target instanceof HTMLScriptElement) {
      fail(`${new URL(e.target.src).pathname} did not load`);
      return;
    }
    if (e.target !== window) return;  // a picture or a style sheet that did not load is no error of the program's
    e.preventDefault();
    fail(e.error ?? e.message);
  }, true);
  window.addEventListener("unhandledrejection", (e) => {
    e.preventDefault();
    fail(e.reason);
  });

  // The program's main, run so that its real return value arrives when it
  // returns at last, after all its waits.
  function runProgram() {
    running = true;
    Module.ccall("main", "number", ["number", "number"], [0, 0], { async: true })
      .then((status) => { exitStatus = status; }, fail);
    keepOfflineCopy();
  }

  // The site's files kept for offline use (sw.js), once the program runs, so
  // that fetching them again does not slow its start; only where the browser
  // lets a page have a service worker: over https or from this machine.
  function keepOfflineCopy() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn(`No offline copy: ${error.message}`));
  }

  function takeEvent() { return queue.shift() || null; }

  function nextEvent() {
    return queue.length ? Promise.resolve() : new Promise((resolve) => { wake = resolve; });
  }

  // Lets the browser take input and paint, and resumes the program in a task of
  // its own. A message the page posts to itself costs no timer delay, where a
  // setTimeout(0) repeated in a wait is clamped to 4 ms and stretched each of
  // the shake's 10-ms jolts to 12-20 ms. (A MessageChannel's message took
  // WebKitGTK 0.3 ms and often 4-10.) A stream of such messages can keep the
  // browser from painting (Firefox then showed a frame in 40 ms), so while the
  // frame asked for is late the program resumes from a timer instead, which
  // lets the frame in.
  const FrameLateMs = 20;  // a 60-Hz frame and a few milliseconds
  const YieldMessage = "zorvanta-yield";
  const yielded = [];
  let frameAskedAt = null;
  window.addEventListener("message", (e) => {
    if (e.source !== window || e.data !== YieldMessage) return;
    e.stopImmediatePropagation();
    resumeProgram(yielded.shift());
  });
  function yieldToBrowser() {
    return new Promise((resolve) => {
      const now = performance.now();
      if (frameAskedAt === null) {
        frameAskedAt = now;
        requestAnimationFrame(() => { frameAskedAt = null; });
      }
      if (now - frameAskedAt > FrameLateMs && !document.hidden) {  // a hidden page has no frames
        setTimeout(() => resumeProgram(resolve), 0);
      } else {
        yielded.push(resolve);
        window.postMessage(YieldMessage, "*");  // to this window only, whatever its origin
      }
    });
  }

  function resumeProgram(resume) { if (!ended) resume(); }

  return { createWindow, destroyWindow, showWindow, placeWindow, paintWindow, setCursor, trackMenu, showMessage,
           copyPicture, viewportSize, programPath, setTitle, end, fail, instantiateFromScript, takeEvent,
           nextEvent, yieldToBrowser, runProgram, toyPointFromClient, clientPointFromToy,
           exitStatus: () => exitStatus };
})();

// Emscripten's module settings: the program's messages go to the console, the
// page starts the program once its runtime is ready, or says why it could not,
// or that it aborted.
var Module = { print: (text) => console.log(text), printErr: (text) => console.error(text),
               onRuntimeInitialized: () => ZorvantaPage.runProgram(),
               onAbort: (reason) => ZorvantaPage.fail(reason),
               // From a file, the code comes as a script (the page may fetch nothing); served, it is the
               // code index.html compiled early. What fails to load ends the runtime as its own loader would.
               instantiateWasm: location.protocol === "file:" ? ZorvantaPage.instantiateFromScript : (imports, receive) => {
                 zorvantaCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
                   .catch((error) => abort(`the program's code could not be loaded: ${error.message ?? error}`));
                 return {};
               } };
