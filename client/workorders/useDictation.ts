// Dictation into a text field: records the microphone (one channel, 16 kHz, echo and noise reduced),
// samples the input level every 100 ms and keeps the peak; on stop, a recording that heard nothing is
// not sent, else the server turns it into text, which the person accepts or rejects. The texts are
// the same in both languages.
import { onBeforeUnmount, ref } from 'vue';
import { toast } from '../core/notifications/toast';
import { FerrovexError } from '../core/api/FerrovexError';
import { errorCodeText } from '../core/api/errorMessage';
import { transcribe } from './entryService';

/** The loudest sample (0–255) below which the microphone heard no voice. */
export const SILENCE_PEAK = 130;
export const MIME_TYPES = ['audio/webm;codecs=opus', 'audio/webm', 'audio/mp4'];
const VOCABULARY =
  '. Réparation automobile. Changer les brake pads, tie rod, ball joint. Vérifier le muffler, alternator, starter. Inspection du timing belt, spark plugs, struts, control arm, wheel bearing, CV joint, catalytic converter.';

export const DICTATION_TEXTS = {
  silent: { title: 'Aucun son détecté', message: 'Le microphone n\'a capté aucune voix' },
  empty: { title: 'Aucun audio capturé', message: 'Essayez d\'enregistrer plus longtemps' },
  noText: { title: 'Aucun texte détecté', message: 'Essayez de parler plus clairement' },
  failed: { title: 'Erreur de transcription', message: 'Impossible de transcrire l\'audio' },
  noMicrophone: { title: 'Erreur d\'enregistrement', message: 'Impossible d\'accéder au microphone' },
  unsupported: { title: 'Non supporté', message: 'Votre navigateur ne supporte pas l\'enregistrement audio' },
} as const;

/** The prompt that helps the transcription: the vehicle's name and the shop's words; none without a vehicle. */
export const dictationPrompt = (vehicleName: string | null | undefined): string | null => (vehicleName ? `${vehicleName}${VOCABULARY}` : null);

/** The field's text with the dictated text after a space, or the dictated text alone. */
export const appendDictated = (text: string | null | undefined, dictated: string): string => (text ? `${text} ${dictated}` : dictated);

export const canRecord = (): boolean =>
  typeof window !== 'undefined' && typeof window.MediaRecorder !== 'undefined' && !!navigator.mediaDevices?.getUserMedia;

export type DictationEnd = { kind: keyof typeof DICTATION_TEXTS; message?: string } | { kind: 'text'; text: string };

/** What a finished recording comes to: nothing sent below the peak or when empty, else the server's text. */
export async function finishRecording(
  peak: number,
  audio: Blob,
  send: (audio: Blob) => Promise<string>,
): Promise<DictationEnd> {
  if (peak < SILENCE_PEAK) return { kind: 'silent' };
  if (!audio.size) return { kind: 'empty' };
  try {
    const text = await send(audio);
    return text ? { kind: 'text', text } : { kind: 'noText' };
  } catch (e) {
    const message = e instanceof FerrovexError || e instanceof Error ? e.message : '';
    return { kind: 'failed', message: message ? errorCodeText(message) : undefined };
  }
}

export function useDictation(options: { language: () => string; vehicleName: () => string | null | undefined; onText: (text: string) => void }) {
  const supported = canRecord();
  const recording = ref(false);
  const busy = ref(false);
  let recorder: MediaRecorder | null = null;
  let stream: MediaStream | null = null;
  let audioContext: AudioContext | null = null;
  let sampler: ReturnType<typeof setInterval> | null = null;
  let peak = 0;
  let chunks: Blob[] = [];

  const tell = (end: DictationEnd) => {
    if (end.kind === 'text') return;
    const texts = DICTATION_TEXTS[end.kind];
    toast({ type: end.kind === 'silent' || end.kind === 'empty' || end.kind === 'noText' ? 'warning' : 'error', title: texts.title, message: end.message ?? texts.message });
  };

  function release(): void {
    if (sampler) clearInterval(sampler);
    sampler = null;
    stream?.getTracks().forEach((track) => track.stop());
    stream = null;
    void audioContext?.close().catch(() => undefined);
    audioContext = null;
  }

  async function start(): Promise<void> {
    if (!supported) return tell({ kind: 'unsupported' });
    if (recording.value || busy.value) return;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: { channelCount: 1, sampleRate: 16000, echoCancellation: true, noiseSuppression: true } });
    } catch {
      return tell({ kind: 'noMicrophone' });
    }
    const mimeType = MIME_TYPES.find((type) => MediaRecorder.isTypeSupported(type));
    recorder = new MediaRecorder(stream, mimeType ? { mimeType } : undefined);
    chunks = [];
    peak = 0;
    recorder.ondataavailable = (e) => e.data.size && chunks.push(e.data);
    recorder.onstop = () => void stopped(mimeType);
    try {
      audioContext = new AudioContext();
      const analyser = audioContext.createAnalyser();
      analyser.fftSize = 256;
      audioContext.createMediaStreamSource(stream).connect(analyser);
      const levels = new Uint8Array(analyser.frequencyBinCount);
      sampler = setInterval(() => {
        analyser.getByteFrequencyData(levels);
        for (const level of levels) peak = Math.max(peak, level);
      }, 100);
    } catch {
      // Without a level the recording is still sent.
      peak = 255;
    }
    recorder.start(250);
    recording.value = true;
  }

  async function stopped(mimeType: string | undefined): Promise<void> {
    release();
    recording.value = false;
    busy.value = true;
    const audio = new Blob(chunks, { type: mimeType ?? 'audio/webm' });
    const end = await finishRecording(peak, audio, (blob) => transcribe(blob, options.language(), dictationPrompt(options.vehicleName())));
    busy.value = false;
    if (end.kind === 'text') options.onText(end.text);
    else tell(end);
  }

  function stop(): void {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  }

  const toggle = () => (recording.value ? stop() : start());

  onBeforeUnmount(() => {
    if (recorder && recorder.state !== 'inactive') {
      recorder.onstop = null;
      recorder.stop();
    }
    release();
  });

  return { supported, recording, busy, toggle, start, stop };
}
