// Seam: the chat panel, its history and its two brains.
export function startChat() {
  const pemi = window.Pemi || null; // absent when the scene could not start
  const PET = document.body.classList.contains('pet');
  void pemi;
  void PET;
}
