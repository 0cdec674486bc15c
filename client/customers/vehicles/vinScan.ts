import { t } from '../../core/i18n/i18n';
import { toast } from '../../core/notifications/toast';
import { errorCodeText } from '../../core/api/errorMessage';
import { IMAGE_PRESETS, prepareImage } from '../../core/image/image';
import { scanVinImage, type VinScan } from './vehicleService';

/**
 * Reads the VIN in a photo and says how sure the reading is. Answers the scan when a VIN was found,
 * else null (the user has been told why).
 */
export async function scanVinPhoto(file: File): Promise<VinScan | null> {
  if (!file.size) {
    toast({ type: 'error', title: t('vehicles.error.vinScan'), message: t('vehicles.error.vinEmptyFile') });
    return null;
  }
  try {
    const prepared = await prepareImage(file, IMAGE_PRESETS.vinScan);
    const scan = await scanVinImage(prepared, prepared.name);
    if (!scan.vin) {
      toast({ type: 'warning', title: t('vehicles.message.vinNoResult'), message: t('vehicles.message.vinNoResultDescription') });
      return null;
    }
    if (scan.confidence === 'low') {
      toast({ type: 'warning', title: t('vehicles.message.vinLowConfidence'), message: t('vehicles.message.vinLowConfidenceDescription') });
    } else if (scan.confidence === 'medium') {
      toast({ type: 'info', title: t('vehicles.success.vinScan'), message: t('vehicles.message.vinMediumConfidenceDescription') });
    }
    return scan;
  } catch (e) {
    const message = (e as Error)?.message;
    toast({ type: 'error', title: t('vehicles.error.vinScan'), message: message ? errorCodeText(message) : t('vehicles.error.vinScanDescription') });
    return null;
  }
}
