// Screenshot intake: the camera button (a file picker), paste and, in the
// browser, drop onto the chat panel. The image is decoded from a data URL
// (the page's policy admits images only from itself and from data URLs),
// scaled down to a small JPEG and sent as a chat message; it is never stored.

import { downscaleSize, SHOT_JPEG_QUALITY } from '../lib/downscale.js';
import { ERRORS } from '../lib/chat-texts.js';
import { mayAskShellForImage, shellClipboardImage } from './shell-clipboard.js';
import { PET } from './modes.js';
import { pending } from './chat-state.js';
import { tbubble } from './chat-messages.js';
import { isOpen, setOpen } from './chat-panel.js';
import { sendMsg } from './chat-send.js';

export function installScreenshotIntake() {
  const button = document.getElementById('teachShot');
  const fileInput = document.getElementById('teachShotFile');
  button.addEventListener('click', () => {
    if (!pending) fileInput.click();
  });
  fileInput.addEventListener('change', () => {
    const file = fileInput.files && fileInput.files[0];
    fileInput.value = ''; // so choosing the same file again fires once more
    processImageFile(file);
  });
  document.addEventListener('paste', takePaste);
  installDrop(document.getElementById('teach'));
}

function processImageFile(file) {
  if (!file || !String(file.type).startsWith('image/')) return;
  sendImage(readAsDataUrl(file));
}

function sendImage(dataUrl) {
  if (!isOpen()) setOpen(true);
  dataUrl.then(decodeImage).then(
    (img) => {
      sendMsg('', shrinkToJpeg(img));
    },
    () => tbubble('bot', ERRORS.notAnImage, 'err'),
  );
}

function takePaste(e) {
  if (!PET && !isOpen()) return;
  const items = e.clipboardData ? e.clipboardData.items : [];
  for (const item of items) {
    const file = item.type.startsWith('image/') ? item.getAsFile() : null;
    if (file) {
      e.preventDefault();
      processImageFile(file);
      return;
    }
  }
  // The desktop shell's web view hands a paste no image data: the shell reads it.
  if (PET && mayAskShellForImage(items)) {
    shellClipboardImage().then((dataUrl) => {
      if (dataUrl) sendImage(Promise.resolve(dataUrl));
    });
  }
}

function installDrop(panel) {
  const dragOn = (e) => {
    e.preventDefault();
    panel.classList.add('drag-over');
  };
  panel.addEventListener('dragenter', dragOn);
  panel.addEventListener('dragover', dragOn);
  panel.addEventListener('dragleave', () => panel.classList.remove('drag-over'));
  panel.addEventListener('drop', (e) => {
    e.preventDefault();
    panel.classList.remove('drag-over');
    processImageFile(e.dataTransfer && e.dataTransfer.files[0]);
  });
}

function readAsDataUrl(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

function decodeImage(dataUrl) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => (img.naturalWidth > 0 && img.naturalHeight > 0 ? resolve(img) : reject(new Error('empty image')));
    img.onerror = () => reject(new Error('not an image'));
    img.src = dataUrl;
  });
}

function shrinkToJpeg(img) {
  const { width, height } = downscaleSize(img.naturalWidth, img.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').drawImage(img, 0, 0, width, height);
  return canvas.toDataURL('image/jpeg', SHOT_JPEG_QUALITY);
}
